// The composition root's routes: the only module that knows every screen. Screens that are not
// built yet show the not-found screen; what a screen needs from another group it gets here as a prop.
// A plain (not data) router: a rendering failure reaches our own error boundaries, the inner
// one for a screen and the full-screen one for the shell, and nothing else catches it.
import { lazy, Suspense, type ComponentType } from 'react';
import { HashRouter, Route, Routes, useParams } from 'react-router';
import { AppShell } from './frame/AppShell';
import { NotFoundPage } from './frame/StatusScreens';
import { ProjectListScreen } from './screens/ProjectListScreen';

/** A screen whose module loads on its first visit; nothing shows for the moment that takes. */
function onDemand<P extends object>(load: () => Promise<ComponentType<P>>): ComponentType<P> {
  const Screen = lazy(() => load().then((component) => ({ default: component })));
  return (props) => (
    <Suspense fallback={null}>
      <Screen {...props} />
    </Suspense>
  );
}

// Only the home screen is in the start-up bundle, so a start parses and runs only what the first
// screen needs; every other screen loads on its first visit. The project page (chart, views,
// editing, outputs) is most of the code.
const ProjectPage = onDemand(() => import('./screens/ProjectPage').then((module) => module.ProjectPage));
const NewProjectWizard = onDemand(() => import('./screens/NewProjectWizard').then((module) => module.NewProjectWizard));
const ReferencePage = onDemand(() => import('./pages/ReferencePage').then((module) => module.ReferencePage));
const ProductivityRatesPage = onDemand(() => import('./pages/ProductivityRatesPage').then((module) => module.ProductivityRatesPage));
const AboutPage = onDemand(() => import('./pages/AboutPage').then((module) => module.AboutPage));
const HintsPage = onDemand(() => import('./pages/HintsPage').then((module) => module.HintsPage));

/** The project page, created anew whenever the id changes (no state carried between projects). */
export function ProjectRoute() {
  const { projectId } = useParams();
  return <ProjectPage key={projectId} projectId={projectId ?? ''} hintsPage={<HintsPage />} />;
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
