// Computed colours come back in several syntaxes (rgb(), color(srgb …), oklab(…) for mixed colours);
// this turns each into 8-bit sRGB and an alpha so that tests can compare them with the theme's values.
export interface Rgba {
  r: number;
  g: number;
  b: number;
  a: number;
}

function gamma(linear: number) {
  const c = Math.min(1, Math.max(0, linear));
  return c <= 0.0031308 ? 12.92 * c : 1.055 * c ** (1 / 2.4) - 0.055;
}

function numbers(text: string): { values: number[]; alpha: number } {
  const [main, alphaText] = text.split("/");
  const values = main
    .trim()
    .split(/[\s,]+/)
    .filter(Boolean)
    .map((part) => (part.endsWith("%") ? parseFloat(part) / 100 : parseFloat(part)));
  let alpha = 1;
  if (alphaText !== undefined) {
    const a = alphaText.trim();
    alpha = a.endsWith("%") ? parseFloat(a) / 100 : parseFloat(a);
  } else if (values.length === 4) {
    alpha = values.pop()!;
  }
  return { values, alpha };
}

export function parseColor(text: string): Rgba {
  const value = text.trim().toLowerCase();
  if (value === "transparent") return { r: 0, g: 0, b: 0, a: 0 };
  const hex = /^#([0-9a-f]{3,8})$/.exec(value);
  if (hex) {
    let digits = hex[1];
    if (digits.length <= 4) digits = [...digits].map((d) => d + d).join("");
    const [r, g, b, a = 255] = digits.match(/../g)!.map((pair) => parseInt(pair, 16));
    return { r, g, b, a: a / 255 };
  }
  const call = /^([a-z]+)\((.*)\)$/.exec(value);
  if (!call) throw new Error(`Unknown colour ${text}`);
  const [, name, body] = call;
  if (name === "rgb" || name === "rgba") {
    const { values, alpha } = numbers(body);
    return { r: values[0], g: values[1], b: values[2], a: alpha };
  }
  if (name === "color") {
    const [space, ...rest] = body.trim().split(/\s+/);
    if (space !== "srgb") throw new Error(`Unsupported colour space in ${text}`);
    const { values, alpha } = numbers(rest.join(" "));
    return { r: values[0] * 255, g: values[1] * 255, b: values[2] * 255, a: alpha };
  }
  if (name === "oklab") {
    const { values, alpha } = numbers(body);
    const [lightness, a, b] = values;
    const l = (lightness + 0.3963377774 * a + 0.2158037573 * b) ** 3;
    const m = (lightness - 0.1055613458 * a - 0.0638541728 * b) ** 3;
    const s = (lightness - 0.0894841775 * a - 1.291485548 * b) ** 3;
    return {
      r: gamma(4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s) * 255,
      g: gamma(-1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s) * 255,
      b: gamma(-0.0041960863 * l - 0.7034186147 * m + 1.707614701 * s) * 255,
      a: alpha,
    };
  }
  throw new Error(`Unsupported colour ${text}`);
}

/** True when the two colours agree within 2 of 255 per channel and 0.01 of alpha. */
export function sameColor(actual: string, expected: string): boolean {
  const x = parseColor(actual);
  const y = parseColor(expected);
  if (x.a === 0 && y.a === 0) return true;
  return (
    Math.abs(x.r - y.r) <= 2 && Math.abs(x.g - y.g) <= 2 && Math.abs(x.b - y.b) <= 2 && Math.abs(x.a - y.a) <= 0.01
  );
}
