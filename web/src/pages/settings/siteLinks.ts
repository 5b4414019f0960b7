// The product web site's two links in the settings footer; fixed, whatever addresses the program uses.
export const siteDomain = "tarnwick.com";
const siteRoot = `https://${siteDomain}`;
const campaign = "?utm_source=tarnwick-desktop-app";

export const siteLink = siteRoot + campaign;
export const contactLink = `${siteRoot}/contact${campaign}`;
