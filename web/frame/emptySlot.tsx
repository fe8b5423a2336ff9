// A toolbar placeholder that renders nothing.
import { Fragment, type ReactElement } from 'react';

export const EMPTY_SLOT: ReactElement = <Fragment />;
