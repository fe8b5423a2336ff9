// Settings of the product build that texts of several screens share.

/** Where users send support reports: PLINVORO_SUPPORT_EMAIL at build time, else our mailbox. */
export const SUPPORT_MAIL_ADDRESS: string = import.meta.env.PLINVORO_SUPPORT_EMAIL || 'support@varumbo.example';

/** The publisher named on the about page and in its documents. */
export const PUBLISHER_NAME = 'Varumbo';
