// Settings of the product build that texts of several screens share.

/** Where users send support reports. */
export const SUPPORT_MAIL_ADDRESS = 'support@varumbo.example';

/** The publisher named on the about page and in its documents. */
export const PUBLISHER_NAME = 'Varumbo';
