// Every shared control in Chromium, in the light and the dark appearance: computed colours and sizes
// against the theme's values, the hover, press, focus and loading states, the keyframes, reduced motion
// and the "noanim" switch; a screenshot of each appearance is saved under test-results/.
import { join } from "node:path";

import type { Locator, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";

import { browserSession } from "./support/browser";
import { parseColor, sameColor } from "./support/colors";
import { galleryBuildDir, resultsDir } from "./support/paths";

// The theme's values, written out here so that the test checks the style sheet against them.
const light = {
  bg: "#f6f4fb",
  surface: "#ffffff",
  surface2: "#f1eef9",
  ink: "#191527",
  ink2: "#6b6580",
  ink3: "#9d97b0",
  line: "#1915271a",
  lineStrong: "#19152729",
};
const dark = {
  bg: "#0f0d16",
  surface: "#171420",
  surface2: "#1e1a2b",
  ink: "#f1eefa",
  ink2: "#a09ab4",
  ink3: "#6e6885",
  line: "#f1eefa17",
  lineStrong: "#f1eefa29",
};
const fixed = {
  "brand-50": "#f4f0fe",
  "brand-100": "#e9e2fd",
  "brand-200": "#d5c6fb",
  "brand-300": "#b89ef7",
  "brand-400": "#9a71f1",
  "brand-500": "#8250ea",
  "brand-600": "#7136dd",
  "brand-700": "#5f28bd",
  "brand-800": "#4e239a",
  "teal-550": "#0e9384",
  danger: "#e5484d",
  white: "#ffffff",
};
type Palette = typeof light;

function withAlpha(hex: string, alpha: number) {
  const { r, g, b } = parseColor(hex);
  return `rgba(${r}, ${g}, ${b}, ${alpha})`;
}

expect.extend({
  toBeColor(received: string, expected: string) {
    const pass = sameColor(received, expected);
    return { pass, message: () => `expected colour ${received} ${pass ? "not " : ""}to be ${expected}` };
  },
});
declare module "vitest" {
  interface Matchers<T> {
    toBeColor(expected: string): T;
  }
}

const session = browserSession(galleryBuildDir);

async function openGallery(scheme: "light" | "dark", query = ""): Promise<Page> {
  const page = await session.context.newPage();
  await page.emulateMedia({ colorScheme: scheme, reducedMotion: "no-preference" });
  await page.goto(`${session.origin}/${query}`);
  await page.getByTestId("app").waitFor();
  await page.evaluate(() => document.fonts.ready);
  return page;
}

type Style = Record<string, string>;
function style(locator: Locator, pseudo?: string): Promise<Style> {
  return locator.evaluate((el, pseudoElement) => {
    const computed = getComputedStyle(el, pseudoElement ?? null);
    const out: Record<string, string> = {};
    for (let i = 0; i < computed.length; i++) out[computed[i]] = computed.getPropertyValue(computed[i]);
    for (const shorthand of ["white-space"]) out[shorthand] = computed.getPropertyValue(shorthand);
    const box = el.getBoundingClientRect();
    out.__width = String(box.width);
    out.__height = String(box.height);
    out.__left = String(box.left);
    out.__top = String(box.top);
    return out;
  }, pseudo);
}

const px = (value: string) => parseFloat(value);

/** The shadow layers that show: the utility build adds transparent ring layers in front. */
function shadows(value: string): string {
  return value
    .split(/, (?=rgba?\(|color\(|oklab\()/)
    .filter((layer) => !/^rgba\(0, 0, 0, 0\) 0px 0px 0px 0px$/.test(layer))
    .join(", ");
}

/** The colour of the 2 px focus ring among the shadow layers. */
function focusRing(value: string): string {
  const layer = shadows(value)
    .split(/, (?=rgba?\(|color\(|oklab\()/)
    .find((part) => part.endsWith(" 0px 0px 0px 2px"));
  if (!layer) throw new Error(`no 2 px ring in ${value}`);
  return layer.slice(0, -" 0px 0px 0px 2px".length);
}

for (const [scheme, palette] of [
  ["light", light],
  ["dark", dark],
] as Array<["light" | "dark", Palette]>) {
  describe(`in the ${scheme} appearance`, () => {
    let page: Page;
    beforeAll(async () => {
      page = await openGallery(scheme);
    });
    afterAll(async () => {
      await page?.close();
    });

    it("saves a screenshot of every control, painted in the appearance's colours", async () => {
      await page.mouse.move(0, 0);
      const image = await page.screenshot({ path: join(resultsDir, `controls-${scheme}.png`), fullPage: true });
      const primary = await page.getByTestId("btn-primary").boundingBox();
      if (!primary) throw new Error("the primary button is not shown");
      // The saved file read back by the browser: its size, a pixel of the padding around the controls
      // and one inside the primary button's gradient, left of its icon.
      const seen = await page.evaluate(
        async ({ base64, button }) => {
          const picture = new Image();
          picture.src = `data:image/png;base64,${base64}`;
          await picture.decode();
          const canvas = document.createElement("canvas");
          canvas.width = picture.naturalWidth;
          canvas.height = picture.naturalHeight;
          const context = canvas.getContext("2d");
          if (!context) throw new Error("no 2D canvas");
          context.drawImage(picture, 0, 0);
          const scale = devicePixelRatio;
          const pixel = (x: number, y: number) => {
            const [r, g, b] = context.getImageData(Math.round(x * scale), Math.round(y * scale), 1, 1).data;
            return { r, g, b };
          };
          return {
            size: [picture.naturalWidth, picture.naturalHeight],
            expectedSize: [document.documentElement.scrollWidth * scale, document.documentElement.scrollHeight * scale],
            padding: pixel(6, 6),
            button: pixel(button.x + 4, button.y + button.height / 2),
          };
        },
        { base64: image.toString("base64"), button: primary },
      );
      expect(seen.size).toEqual(seen.expectedSize.map(Math.round));
      const rgb = ({ r, g, b }: { r: number; g: number; b: number }) => `rgb(${r}, ${g}, ${b})`;
      expect(rgb(seen.padding)).toBeColor(palette.bg);
      // Between the gradient's two ends, rgb(130, 80, 234) and rgb(109, 51, 218).
      expect(seen.button.r).toBeGreaterThanOrEqual(105);
      expect(seen.button.r).toBeLessThanOrEqual(134);
      expect(seen.button.g).toBeGreaterThanOrEqual(47);
      expect(seen.button.g).toBeLessThanOrEqual(84);
      expect(seen.button.b).toBeGreaterThanOrEqual(214);
      expect(seen.button.b).toBeLessThanOrEqual(238);
    });

    it("sets the theme's custom properties on the root element", async () => {
      const vars = await page.evaluate(() => {
        const root = getComputedStyle(document.documentElement);
        const names = [
          "bg", "surface", "surface-2", "ink", "ink-2", "ink-3", "line", "line-strong",
          "brand-50", "brand-100", "brand-200", "brand-300", "brand-400", "brand-500", "brand-600", "brand-700",
          "brand-800", "teal-550", "danger", "white",
        ];
        return Object.fromEntries(names.map((name) => [name, root.getPropertyValue(`--color-${name}`).trim()]));
      });
      const expected: Record<string, string> = {
        bg: palette.bg, surface: palette.surface, "surface-2": palette.surface2, ink: palette.ink,
        "ink-2": palette.ink2, "ink-3": palette.ink3, line: palette.line, "line-strong": palette.lineStrong,
        ...fixed,
      };
      for (const [name, value] of Object.entries(expected)) expect(vars[name], `--color-${name}`).toBeColor(value);
      const measures = await page.evaluate(() => {
        const root = getComputedStyle(document.documentElement);
        return ["--spacing", "--radius-md", "--radius-lg", "--radius-xl", "--radius-2xl", "--ease-out", "--font-mono"].map(
          (name) => root.getPropertyValue(name).trim(),
        );
      });
      expect(measures.slice(0, 6)).toEqual([".25rem", "6px", "8px", "12px", "16px", "cubic-bezier(0, 0, .2, 1)"]);
      expect(measures[6].startsWith("ui-monospace, SFMono-Regular")).toBe(true);
    });

    it("paints the page background and the body text", async () => {
      const app = await style(page.getByTestId("app"));
      expect(app["background-color"]).toBeColor(palette.bg);
      const body = await page.evaluate(() => getComputedStyle(document.body).color);
      expect(body).toBeColor(palette.ink);
    });

    it("primary button", async () => {
      const s = await style(page.getByTestId("btn-primary"));
      expect(s["background-image"]).toBe("linear-gradient(135deg, rgb(130, 80, 234), rgb(109, 51, 218))");
      expect(s.color).toBeColor(fixed.white);
      expect(shadows(s["box-shadow"])).toBe("rgba(113, 54, 221, 0.35) 0px 2px 8px 0px, rgba(255, 255, 255, 0.18) 0px 1px 0px 0px inset");
      expect(s["border-top-width"]).toBe("0px");
      expect(s["font-weight"]).toBe("600");
      expect(s["letter-spacing"]).toBe("-0.13px");
      expect(s.cursor).toBe("pointer");
      expect(s.display).toMatch(/^(inline-)?flex$/); // a flex item is blockified
      expect(s["justify-content"]).toBe("center");
      expect(s["align-items"]).toBe("center");
    });

    it("secondary, ghost, danger and success buttons", async () => {
      const secondary = await style(page.getByTestId("btn-secondary"));
      expect(secondary["background-color"]).toBeColor(palette.surface);
      expect(secondary.color).toBeColor(palette.ink);
      expect(secondary["border-top-width"]).toBe("1px");
      expect(secondary["border-top-style"]).toBe("solid");
      expect(secondary["border-top-color"]).toBeColor(palette.lineStrong);
      expect(shadows(secondary["box-shadow"])).toMatch(/^(none|)$/);

      const ghost = await style(page.getByTestId("btn-ghost"));
      expect(ghost["background-color"]).toBeColor("transparent");
      expect(ghost.color).toBeColor(palette.ink2);
      expect(ghost["border-top-width"]).toBe("0px");

      const danger = await style(page.getByTestId("btn-danger"));
      expect(danger["background-color"]).toBeColor(palette.surface);
      expect(danger.color).toBeColor(fixed.danger);
      expect(danger["border-top-width"]).toBe("1px");
      expect(danger["border-top-color"]).toBeColor(withAlpha(fixed.danger, 0.55));

      const success = await style(page.getByTestId("btn-success"));
      expect(success["background-color"]).toBeColor(fixed["teal-550"]);
      expect(success.color).toBeColor(fixed.white);
      expect(shadows(success["box-shadow"])).toBe("rgba(14, 147, 132, 0.35) 0px 2px 6px 0px, rgba(255, 255, 255, 0.18) 0px 1px 0px 0px inset");
    });

    it("button sizes", async () => {
      const sizes = [
        ["btn-lg", 44, 20, "13.5px", "12px", "10px"],
        ["btn-md", 40, 16, "13px", "10px", "8px"],
        ["btn-sm", 32, 12, "12px", "8px", "6px"],
      ] as const;
      for (const [id, height, padding, font, radius, gap] of sizes) {
        const s = await style(page.getByTestId(id));
        expect(px(s.__height), id).toBe(height);
        expect(s["padding-left"], id).toBe(`${padding}px`);
        expect(s["padding-right"], id).toBe(`${padding}px`);
        expect(s["font-size"], id).toBe(font);
        expect(s["border-top-left-radius"], id).toBe(radius);
        expect(s["column-gap"], id).toBe(gap);
      }
      // Extra classes come last and win: a small button made 28 px high.
      expect(px((await style(page.getByTestId("btn-extra"))).__height)).toBe(28);
    });

    it("loading and disabled buttons", async () => {
      const loading = page.getByTestId("btn-loading");
      expect(await loading.isDisabled()).toBe(true);
      expect(await loading.textContent()).toBe("Loading");
      const spinner = loading.locator("svg");
      expect(await spinner.count()).toBe(1);
      const s = await style(spinner);
      expect(s["animation-name"]).toBe("spin");
      expect(s["animation-duration"]).toBe("1s");
      expect(s["animation-timing-function"]).toBe("linear");
      expect(s["animation-iteration-count"]).toBe("infinite");
      expect(s.width).toBe("15px");
      expect(s.height).toBe("15px");
      expect(await spinner.getAttribute("class")).toContain("lucide-loader-circle");
      expect((await style(loading)).opacity).toBe("0.45");

      const disabled = await style(page.getByTestId("btn-disabled"));
      expect(disabled.opacity).toBe("0.45");
      expect(disabled["pointer-events"]).toBe("none");
    });

    it("press: only the scale animates, and a hover colour shows at once", async () => {
      const button = page.getByTestId("btn-secondary");
      const before = await style(button);
      expect(before["transition-property"]).toBe("transform");
      expect(before["transition-duration"]).toBe("0.14s");
      expect(before["transition-timing-function"]).toBe("cubic-bezier(0.2, 0.9, 0.3, 1.4)");
      await button.hover();
      const hovered = await button.evaluate((el) => getComputedStyle(el).backgroundColor);
      expect(hovered).toBeColor(palette.surface2);

      const transform = () => button.evaluate((el) => getComputedStyle(el).transform);
      await page.mouse.down();
      await expect.poll(transform).toBe("matrix(0.97, 0, 0, 0.97, 0, 0)");
      await page.mouse.up();
      await expect.poll(transform).toBe("none");

      await page.getByTestId("btn-primary").hover();
      expect(await page.getByTestId("btn-primary").evaluate((el) => getComputedStyle(el).filter)).toBe("brightness(1.1)");
      await page.getByTestId("btn-ghost").hover();
      const ghost = await style(page.getByTestId("btn-ghost"));
      expect(ghost["background-color"]).toBeColor(palette.surface2);
      expect(ghost.color).toBeColor(palette.ink);
      await page.getByTestId("btn-danger").hover();
      const danger = await style(page.getByTestId("btn-danger"));
      expect(danger["background-color"]).toBeColor(withAlpha(fixed.danger, 0.08));
      expect(danger["border-top-color"]).toBeColor(fixed.danger);
      await page.getByTestId("btn-success").hover();
      expect((await style(page.getByTestId("btn-success"))).opacity).toBe("0.9");
      await page.mouse.move(0, 0);
    });

    it("marks keyboard focus with the brand outline", async () => {
      await page.getByTestId("btn-ghost").focus();
      await page.keyboard.press("Tab");
      const focused = page.locator(":focus-visible");
      expect(await focused.getAttribute("data-testid")).toBe("btn-danger");
      const s = await style(focused);
      expect(s["outline-style"]).toBe("solid");
      expect(s["outline-width"]).toBe("2px");
      expect(s["outline-offset"]).toBe("2px");
      expect(s["outline-color"]).toBeColor("#8250ea99");
      await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    });

    it("key cap", async () => {
      const s = await style(page.getByTestId("keycap"));
      expect(px(s.__height)).toBe(20);
      expect(s["border-top-left-radius"]).toBe("6px");
      expect(s["border-top-width"]).toBe("1px");
      expect(s["border-top-color"]).toBeColor(palette.lineStrong);
      expect(s["background-color"]).toBeColor(palette.surface);
      expect(s["padding-left"]).toBe("6px");
      expect(s["font-size"]).toBe("10.5px");
      expect(s["font-weight"]).toBe("600");
      expect(s.color).toBeColor(palette.ink2);
      expect(s["letter-spacing"]).toBe("0.2625px");
      expect(s["font-family"].startsWith("ui-monospace, SFMono-Regular")).toBe(true);
      expect(s["align-items"]).toBe("center");
    });

    it("toggle switch on and off", async () => {
      for (const [name, on] of [["On", true], ["Off", false]] as const) {
        const toggle = page.getByRole("switch", { name });
        const track = await style(toggle);
        expect(px(track.__width), name).toBe(38);
        expect(px(track.__height), name).toBe(22);
        expect(px(track["border-top-left-radius"]), name).toBeGreaterThanOrEqual(11);
        expect(track["flex-shrink"], name).toBe("0");
        expect(track["background-color"], name).toBeColor(on ? fixed["brand-500"] : withAlpha(palette.ink, 0.18));
        expect(track["transition-duration"], name).toBe("0.2s");
        const knob = await style(toggle.locator('[data-part="knob"]'));
        expect(px(knob.__width), name).toBe(18);
        expect(px(knob.__height), name).toBe(18);
        expect(px(knob.__top) - px(track.__top), name).toBe(2);
        expect(px(knob.__left) - px(track.__left), name).toBe(on ? 18 : 2);
        expect(knob["background-color"], name).toBeColor(fixed.white);
        expect(shadows(knob["box-shadow"]), name).toBe("rgba(0, 0, 0, 0.3) 0px 1px 3px 0px");
        expect(knob["transition-duration"], name).toBe("0.2s");
        expect(knob["transition-timing-function"], name).toBe("cubic-bezier(0, 0, 0.2, 1)");
      }
    });

    it("toggle switch changes only through its owner", async () => {
      const ignored = page.getByRole("switch", { name: "Ignored" });
      await ignored.click();
      expect(await ignored.getAttribute("aria-checked")).toBe("true");
      const interactive = page.getByRole("switch", { name: "Interactive" });
      await interactive.click();
      expect(await interactive.getAttribute("aria-checked")).toBe("false");
      const knobOffset = async () =>
        px((await style(interactive.locator('[data-part="knob"]'))).__left) - px((await style(interactive)).__left);
      await expect.poll(knobOffset).toBe(2);
      await interactive.click();
      expect(await interactive.getAttribute("aria-checked")).toBe("true");
    });

    it("segmented control", async () => {
      const group = page.getByRole("radiogroup", { name: "Team access" });
      const track = await style(group);
      expect(track["border-top-left-radius"]).toBe("10px");
      expect(track["background-color"]).toBeColor(palette.surface2);
      expect(track["padding-top"]).toBe("3px");
      expect(track["border-top-width"]).toBe("1px");
      expect(track["border-top-color"]).toBeColor(palette.line);

      const selected = await style(group.getByRole("radio", { name: "Can edit" }));
      const other = await style(group.getByRole("radio", { name: "Only me" }));
      for (const s of [selected, other]) {
        expect(px(s.__height)).toBe(28);
        expect(s["border-top-left-radius"]).toBe("8px");
        expect(s["padding-left"]).toBe("8px");
        expect(s["font-size"]).toBe("12px");
        expect(s["font-weight"]).toBe("600");
        expect(s["transition-duration"]).toBe("0.15s");
      }
      expect(px(selected.__width)).toBeCloseTo(px(other.__width), 1);
      expect(selected["background-color"]).toBeColor(palette.surface);
      expect(selected.color).toBeColor(palette.ink);
      expect(shadows(selected["box-shadow"])).toBe("rgba(20, 12, 45, 0.12) 0px 1px 3px 0px");
      expect(other.color).toBeColor(palette.ink2);

      await group.getByRole("radio", { name: "Can view" }).click();
      expect(await group.getByRole("radio", { name: "Can view" }).getAttribute("aria-checked")).toBe("true");
      await expect
        .poll(async () => (await style(group.getByRole("radio", { name: "Can view" })))["background-color"])
        .toBeColor(palette.surface);
      await group.getByRole("radio", { name: "Can edit" }).click();
    });

    it("text fields: label, input, hint and error", async () => {
      const plain = page.getByTestId("field-plain");
      const label = await style(page.getByText("Title", { exact: true }));
      expect(label["font-size"]).toBe("12px");
      expect(label["font-weight"]).toBe("600");
      expect(label.color).toBeColor(palette.ink);
      const input = await style(plain);
      expect(px(input.__top) - (px(label.__top) + px(label.__height))).toBe(6);
      expect(px(input.__height)).toBe(40);
      expect(input["border-top-left-radius"]).toBe("10px");
      expect(input["border-top-width"]).toBe("1px");
      expect(input["border-top-color"]).toBeColor(palette.lineStrong);
      expect(input["background-color"]).toBeColor(palette.surface);
      expect(input["padding-left"]).toBe("12px");
      expect(input["font-size"]).toBe("13px");
      expect(input.color).toBeColor(palette.ink);
      expect(input["transition-property"]).toBe("box-shadow");
      expect(input["transition-duration"]).toBe("0.15s");
      expect((await style(plain, "::placeholder")).color).toBeColor(palette.ink3);

      await plain.click();
      await expect.poll(async () => (await style(plain))["border-top-color"]).toBeColor(fixed["brand-400"]);
      await expect.poll(async () => focusRing((await style(plain))["box-shadow"])).toBeColor(withAlpha(fixed["brand-500"], 0.25));
      const focused = await style(plain);
      expect(focused["outline-style"]).toBe("none");
      expect(focused["border-top-color"]).toBeColor(fixed["brand-400"]);
      expect(focusRing(focused["box-shadow"])).toBeColor(withAlpha(fixed["brand-500"], 0.25));

      const hint = await style(page.getByText("Saved areas appear on the home page."));
      expect(hint["font-size"]).toBe("11.5px");
      expect(hint.color).toBeColor(palette.ink3);
      const hintInput = await style(page.getByTestId("field-hint"));
      expect(px(hint.__top) - (px(hintInput.__top) + px(hintInput.__height))).toBe(6);

      const errorField = page.getByTestId("field-error");
      expect(await page.getByText("Not shown").count()).toBe(0);
      const error = await style(page.getByText("A name is needed"));
      expect(error["font-size"]).toBe("11.5px");
      expect(error["font-weight"]).toBe("500");
      expect(error.color).toBeColor(fixed.danger);
      expect((await style(errorField))["border-top-color"]).toBeColor(fixed.danger);
      await errorField.focus();
      await expect.poll(async () => focusRing((await style(errorField))["box-shadow"])).toBeColor(withAlpha(fixed.danger, 0.3));
      await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    });

    it("brand mark, section label, card and helpers", async () => {
      const logo = page.locator("main > div").first().locator("img");
      const image = await style(logo);
      expect(px(image.__width)).toBe(22);
      expect(px(image.__height)).toBe(22);
      expect(image["border-top-left-radius"]).toBe("6px");
      expect(await logo.getAttribute("alt")).toBe("");
      expect(await logo.getAttribute("draggable")).toBe("false");
      expect(await logo.evaluate((el: HTMLImageElement) => [el.naturalWidth, el.naturalHeight])).toEqual([128, 128]);
      const name = await style(page.getByText("Tarnwick Desktop"));
      expect(name["font-size"]).toBe("14px");
      expect(name["font-weight"]).toBe("700");
      expect(name["letter-spacing"]).toBe("-0.28px");
      expect(name["white-space"]).toBe("nowrap");
      expect(name.color).toBeColor(palette.ink);
      expect(px(name.__left) - (px(image.__left) + px(image.__width))).toBe(8);

      const label = await style(page.getByTestId("label-Buttons"));
      expect(label["font-size"]).toBe("10.5px");
      expect(label["font-weight"]).toBe("700");
      expect(label["text-transform"]).toBe("uppercase");
      expect(label["letter-spacing"]).toBe("0.945px");
      expect(label.color).toBeColor(palette.ink3);

      const card = await style(page.locator("section.card").first());
      expect(card["background-color"]).toBeColor(palette.surface);
      expect(card["border-top-width"]).toBe("1px");
      expect(card["border-top-color"]).toBeColor(palette.line);
      expect(card["border-top-left-radius"]).toBe("14px");
      expect(shadows(card["box-shadow"])).toBe("rgba(20, 12, 45, 0.04) 0px 1px 2px 0px");

      expect((await style(page.getByTestId("tnum")))["font-variant-numeric"]).toBe("tabular-nums");
      const tile = await style(page.getByTestId("tile"));
      if (scheme === "light") {
        expect(tile["background-color"]).toBeColor(fixed["brand-50"]);
        expect(tile.color).toBeColor(fixed["brand-600"]);
      } else {
        expect(tile["background-color"]).toBeColor(withAlpha(fixed["brand-500"], 0.16));
        expect(tile.color).toBeColor(fixed["brand-300"]);
      }
      const dot = await style(page.getByTestId("dot"));
      expect(dot["animation-name"]).toBe("pulse-dot");
      expect(dot["animation-duration"]).toBe("1.6s");
      expect(dot["animation-iteration-count"]).toBe("infinite");
    });
  });
}

describe("the style sheet", () => {
  it("declares the five keyframe animations, the registered angle and the typeface", async () => {
    const page = await openGallery("light");
    const sheet = await page.evaluate(() => {
      const rules: CSSRule[] = [];
      const walk = (list: CSSRuleList) => {
        for (const rule of list) {
          rules.push(rule);
          if ("cssRules" in rule) walk((rule as CSSGroupingRule).cssRules);
        }
      };
      for (const s of document.styleSheets) walk(s.cssRules);
      const keyframes = rules.filter((r): r is CSSKeyframesRule => r instanceof CSSKeyframesRule);
      const property = rules.find(
        (r): r is CSSPropertyRule => r instanceof CSSPropertyRule && r.name === "--tk-angle",
      );
      const face = rules.find((r): r is CSSFontFaceRule => r instanceof CSSFontFaceRule);
      return {
        keyframes: Object.fromEntries(
          keyframes.map((k) => [k.name, [...k.cssRules].map((f) => (f as CSSKeyframeRule).cssText)]),
        ),
        property: property && { syntax: property.syntax, inherits: property.inherits, initial: property.initialValue },
        face: face && {
          family: face.style.getPropertyValue("font-family"),
          weight: face.style.getPropertyValue("font-weight"),
          style: face.style.getPropertyValue("font-style"),
          display: face.style.getPropertyValue("font-display"),
          src: face.style.getPropertyValue("src"),
        },
      };
    });
    expect(Object.keys(sheet.keyframes).sort()).toEqual(["border-rotate", "countdown-pop", "fade-up", "pulse-dot", "spin"]);
    expect(sheet.keyframes["fade-up"].join(" ")).toMatch(/0% \{ opacity: 0; transform: translateY\(10px\); \}/);
    expect(sheet.keyframes["pulse-dot"].join(" ")).toMatch(/60% \{ box-shadow: rgba\(229, 72, 77, 0\) 0px 0px 0px 7px; \}/);
    expect(sheet.keyframes["border-rotate"].join(" ")).toMatch(/100% \{ --tk-angle: 360deg; \}/);
    expect(sheet.keyframes["countdown-pop"].join(" ")).toMatch(/0% \{ transform: scale\(1.3\); \}/);
    expect(sheet.property).toEqual({ syntax: "<angle>", inherits: false, initial: "0deg" });
    expect(sheet.face).toMatchObject({ weight: "200 800", style: "normal", display: "swap" });
    expect(sheet.face?.family.replace(/"/g, "")).toBe("Plus Jakarta Sans");
    expect(sheet.face?.src).toMatch(/^url\("?\/assets\/PlusJakartaSans-Variable-[\w-]+\.woff2"?\) format\("woff2"\)$/);
    await page.close();
  });

  it("with reduced motion requested, shortens every animation and transition to 0.01 ms, once", async () => {
    const page = await openGallery("light");
    await page.emulateMedia({ reducedMotion: "reduce" });
    const spinner = await style(page.getByTestId("btn-loading").locator("svg"));
    expect(spinner["animation-duration"]).toBe("1e-05s");
    expect(spinner["animation-iteration-count"]).toBe("1");
    const dot = await style(page.getByTestId("dot"));
    expect(dot["animation-name"]).toBe("pulse-dot");
    expect(dot["animation-duration"]).toBe("1e-05s");
    expect((await style(page.getByRole("switch", { name: "On" })))["transition-duration"]).toBe("1e-05s");
    expect((await style(page.getByTestId("btn-primary")))["transition-duration"]).toBe("1e-05s");
    await page.close();
  });

  it("'noanim' makes the animation library jump to the end; without it the animation runs", async () => {
    const running = await openGallery("light");
    const probe = (page: Page) => page.getByTestId("motion-probe").evaluate((el) => new DOMMatrix(getComputedStyle(el).transform).m41);
    // Seen on its way at some moment, neither at the start nor at the end.
    await expect.poll(async () => { const at = await probe(running); return at > 0 && at < 100; }).toBe(true);
    await running.close();

    // At the end from the first look.
    const still = await openGallery("light", "?noanim");
    expect(await probe(still)).toBe(100);
    await still.close();
  });
});
