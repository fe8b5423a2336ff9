// Settings of the product build that texts of several screens share.

/** Where users send support reports. */
export const SUPPORT_MAIL_ADDRESS = 'support@varumbo.example';
