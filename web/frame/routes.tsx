// The hash routes of the page. Screens that are not built yet show the not-found screen.
import { createHashRouter, RouterProvider, useParams, type RouteObject } from 'react-router';
import { AppShell } from './AppShell';
import { NotFoundPage } from './StatusScreens';

/** The project page, created anew whenever the id changes (no state carried between projects). */
export function ProjectRoute() {
  const { projectId } = useParams();
  return <NotFoundPage key={projectId} />;
}

export const routes: RouteObject[] = [
  {
    element: <AppShell />,
    children: [
      { path: '/', element: <NotFoundPage /> }, // project list
      { path: '/new', element: <NotFoundPage /> }, // new-project wizard
      { path: '/reference', element: <NotFoundPage /> }, // applications and inspections reference
      { path: '/productivity', element: <NotFoundPage /> }, // productivity-rate master
      { path: '/about', element: <NotFoundPage /> }, // about page and support box
      { path: '/project/:projectId', element: <ProjectRoute /> },
      { path: '*', element: <NotFoundPage /> },
    ],
  },
];

let router: ReturnType<typeof createHashRouter> | null = null;

/** One router per page: it listens to the location for the rest of the page's life. */
export function AppRouter() {
  router ??= createHashRouter(routes);
  return <RouterProvider router={router} />;
}
