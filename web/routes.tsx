// The composition root's routes: the only module that knows every screen. Screens that are not
// built yet show the not-found screen; what a screen needs from another group it gets here as a prop.
// A plain (not data) router: a rendering failure reaches our own error boundaries, the inner
// one for a screen and the full-screen one for the shell, and nothing else catches it.
import { lazy, Suspense } from 'react';
import { HashRouter, Route, Routes, useParams } from 'react-router';
import { AppShell } from './frame/AppShell';
import { NotFoundPage } from './frame/StatusScreens';
import { AboutPage } from './pages/AboutPage';
import { HintsPage } from './pages/HintsPage';
import { ProductivityRatesPage } from './pages/ProductivityRatesPage';
import { ReferencePage } from './pages/ReferencePage';
import { NewProjectWizard } from './screens/NewProjectWizard';
import { ProjectListScreen } from './screens/ProjectListScreen';

// The project page (chart, views, editing, outputs: most of the code) loads on its first visit,
// so a start parses and runs only what the home screen needs.
const ProjectPage = lazy(() => import('./screens/ProjectPage').then((module) => ({ default: module.ProjectPage })));

/** The project page, created anew whenever the id changes (no state carried between projects). */
export function ProjectRoute() {
  const { projectId } = useParams();
  return (
    <Suspense fallback={null}>
      <ProjectPage key={projectId} projectId={projectId ?? ''} hintsPage={<HintsPage />} />
    </Suspense>
  );
}

export function AppRouter() {
  return (
    <HashRouter>
      <Routes>
        <Route element={<AppShell />}>
          {/* project list */}
          <Route path="/" element={<ProjectListScreen />} />
          {/* new-project wizard */}
          <Route path="/new" element={<NewProjectWizard />} />
          {/* applications and inspections */}
          <Route path="/reference" element={<ReferencePage />} />
          {/* productivity-rate master */}
          <Route path="/productivity" element={<ProductivityRatesPage />} />
          {/* about page and support box */}
          <Route path="/about" element={<AboutPage />} />
          <Route path="/project/:projectId" element={<ProjectRoute />} />
          <Route path="*" element={<NotFoundPage />} />
        </Route>
      </Routes>
    </HashRouter>
  );
}
