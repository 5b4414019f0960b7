// Joins class names; of two utilities that set the same property the later one wins, so a page's extra
// classes, appended last, override a control's own (a small Button made 28 px high with "h-7").
import { clsx, type ClassValue } from "clsx";
import { extendTailwindMerge } from "tailwind-merge";

const merge = extendTailwindMerge({
  extend: {
    classGroups: {
      "bg-color": ["bg-app", "bg-brand-gradient"],
    },
  },
});

export function cn(...classes: ClassValue[]): string {
  return merge(clsx(classes));
}
