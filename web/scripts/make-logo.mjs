// Draws the product logo — a circular badge in a violet-to-magenta gradient with a white pointer arrow and
// four short click rays at its tip — as a 128 × 128 PNG with a palette, and writes it into
// src/theme/logo.ts as a data URL. Run by hand (`node scripts/make-logo.mjs`) after changing the drawing;
// it renders with Debian's Chromium and needs nothing else.
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { deflateSync, inflateSync } from "node:zlib";

import { chromium } from "playwright-core";

const size = 128;
const svg = `
<svg xmlns="http://www.w3.org/2000/svg" width="${size}" height="${size}" viewBox="0 0 128 128">
  <defs>
    <linearGradient id="badge" x1="0" y1="0" x2="1" y2="1">
      <stop offset="0" stop-color="#8250ea"/>
      <stop offset="0.55" stop-color="#a23ee6"/>
      <stop offset="1" stop-color="#d93fc4"/>
    </linearGradient>
    <radialGradient id="shine" cx="0.3" cy="0.2" r="0.8">
      <stop offset="0" stop-color="#fff" stop-opacity="0.28"/>
      <stop offset="1" stop-color="#fff" stop-opacity="0"/>
    </radialGradient>
  </defs>
  <circle cx="64" cy="64" r="62" fill="url(#badge)"/>
  <circle cx="64" cy="64" r="62" fill="url(#shine)"/>
  <g transform="translate(22 20) scale(3.6)" stroke="#fff" stroke-linecap="round" stroke-linejoin="round">
    <path d="M14 4.1 12 6" stroke-width="2"/>
    <path d="m5.1 8-2.9-.8" stroke-width="2"/>
    <path d="m6 12-1.9 2" stroke-width="2"/>
    <path d="M7.2 2.2 8 5.1" stroke-width="2"/>
    <path fill="#fff" stroke-width="1.2" d="M9.037 9.69a.498.498 0 0 1 .653-.653l11 4.5a.5.5 0 0 1-.074.949l-4.349 1.041a1 1 0 0 0-.74.739l-1.04 4.35a.5.5 0 0 1-.95.074z"/>
  </g>
</svg>`;

async function render() {
  const profile = mkdtempSync(join(tmpdir(), "tarnwick-logo-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.TARNWICK_CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", "--disable-quic"],
    viewport: { width: size, height: size },
    deviceScaleFactor: 1,
  });
  try {
    const page = await context.newPage();
    await page.setContent(`<html><body style="margin:0;background:transparent">${svg}</body></html>`);
    return await page.locator("svg").screenshot({ omitBackground: true, type: "png" });
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

function decodeRgba(png) {
  let offset = 8;
  let width = 0;
  let height = 0;
  const data = [];
  while (offset < png.length) {
    const length = png.readUInt32BE(offset);
    const type = png.toString("ascii", offset + 4, offset + 8);
    const body = png.subarray(offset + 8, offset + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 6 || body[12] !== 0) throw new Error("expected 8-bit RGBA, not interlaced");
    } else if (type === "IDAT") data.push(body);
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * 4;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= 4 ? out[y * stride + x - 4] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= 4 && y > 0 ? out[(y - 1) * stride + x - 4] : 0;
      let value = line[x];
      if (filter === 1) value += a;
      else if (filter === 2) value += b;
      else if (filter === 3) value += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        value += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + x] = value & 0xff;
    }
  }
  return { width, height, pixels: out };
}

/** Popularity palette over 5-bit colour and 4-bit alpha bins, then the nearest entry for every pixel. */
function quantize(pixels) {
  const bins = new Map();
  for (let i = 0; i < pixels.length; i += 4) {
    const [r, g, b, a] = pixels.subarray(i, i + 4);
    const key = a === 0 ? -1 : ((r >> 3) << 14) | ((g >> 3) << 9) | ((b >> 3) << 4) | (a >> 4);
    const bin = bins.get(key) ?? { count: 0, r: 0, g: 0, b: 0, a: 0 };
    bin.count++; bin.r += r; bin.g += g; bin.b += b; bin.a += a;
    bins.set(key, bin);
  }
  const palette = [...bins.entries()]
    .sort((x, y) => (x[0] === -1 ? -1 : y[0] === -1 ? 1 : y[1].count - x[1].count))
    .slice(0, 256)
    .map(([key, bin]) => key === -1 ? [0, 0, 0, 0] : ["r", "g", "b", "a"].map((k) => Math.round(bin[k] / bin.count)));
  const indices = Buffer.alloc(pixels.length / 4);
  const cache = new Map();
  for (let i = 0; i < indices.length; i++) {
    const [r, g, b, a] = pixels.subarray(i * 4, i * 4 + 4);
    const key = a === 0 ? -1 : (r << 24 | g << 16 | b << 8 | a) >>> 0;
    let best = cache.get(key);
    if (best === undefined) {
      let bestDistance = Infinity;
      palette.forEach(([pr, pg, pb, pa], index) => {
        const d = a === 0 ? (pa === 0 ? 0 : Infinity) : (pr - r) ** 2 + (pg - g) ** 2 + (pb - b) ** 2 + 2 * (pa - a) ** 2;
        if (d < bestDistance) { bestDistance = d; best = index; }
      });
      cache.set(key, best);
    }
    indices[i] = best;
  }
  return { palette, indices };
}

function crc32(buffer) {
  let crc = ~0;
  for (const byte of buffer) {
    crc ^= byte;
    for (let k = 0; k < 8; k++) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return ~crc >>> 0;
}

function chunk(type, body) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, "ascii");
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
  return Buffer.concat([head, body, crc]);
}

function encodePalettePng(width, height, palette, indices) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bit depth
  header[9] = 3; // colour type: palette
  const rows = Buffer.alloc((width + 1) * height);
  for (let y = 0; y < height; y++) indices.copy(rows, y * (width + 1) + 1, y * width, (y + 1) * width);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header),
    chunk("PLTE", Buffer.from(palette.flatMap(([r, g, b]) => [r, g, b]))),
    chunk("tRNS", Buffer.from(palette.map(([, , , a]) => a))),
    chunk("IDAT", deflateSync(rows, { level: 9 })),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

const { width, height, pixels } = decodeRgba(await render());
if (width !== size || height !== size) throw new Error(`rendered ${width} × ${height}`);
const { palette, indices } = quantize(pixels);
const png = encodePalettePng(width, height, palette, indices);
const target = new URL("../src/theme/logo.ts", import.meta.url);
writeFileSync(
  target,
  `// The product logo: a ${size} × ${size} PNG with a palette (${palette.length} colours), made by scripts/make-logo.mjs.\n` +
    `export const logoImage =\n  "data:image/png;base64,${png.toString("base64")}";\n`,
);
console.log(`logo: ${png.length} bytes, ${palette.length} colours`);
