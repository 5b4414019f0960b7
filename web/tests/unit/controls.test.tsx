import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { createRef, useState } from "react";
import { describe, expect, it, vi } from "vitest";

import { cn } from "../../src/theme/cn";
import {
  BrandMark,
  Button,
  KeyCap,
  SectionLabel,
  SegmentedControl,
  TextField,
  ToggleSwitch,
} from "../../src/theme/controls";
import { PlayIcon } from "../../src/theme/icons";
import { logoImage } from "../../src/theme/logo";

const hostile = "<img src=x onerror=alert(1)>";

describe("Button", () => {
  it("is a primary, medium button by default with the press effect", () => {
    render(<Button>Start capture</Button>);
    const button = screen.getByRole("button", { name: "Start capture" });
    expect(button).toHaveAttribute("type", "button");
    expect(button).toHaveAttribute("data-variant", "primary");
    expect(button).toHaveAttribute("data-size", "md");
    expect(button).toHaveClass("press", "bg-brand-gradient", "h-10", "px-4", "rounded-[10px]", "font-semibold");
    expect(button).toBeEnabled();
  });

  it.each([
    ["secondary", "bg-surface", "border-line-strong"],
    ["ghost", "bg-transparent", "text-ink-2"],
    ["danger", "text-danger", "border-danger/55"],
    ["success", "bg-teal-550", "text-white"],
  ] as const)("variant %s", (variant, a, b) => {
    render(<Button variant={variant}>Go</Button>);
    expect(screen.getByRole("button")).toHaveClass(a, b);
  });

  it.each([
    ["lg", "h-11", "px-5", "text-[13.5px]", "rounded-[12px]", "gap-2.5"],
    ["md", "h-10", "px-4", "text-[13px]", "rounded-[10px]", "gap-2"],
    ["sm", "h-8", "px-3", "text-[12px]", "rounded-[8px]", "gap-1.5"],
  ] as const)("size %s", (size, ...classes) => {
    render(<Button size={size}>Go</Button>);
    expect(screen.getByRole("button")).toHaveClass(...classes);
  });

  it("while loading is disabled and spins the loader in place of its icon, its label unchanged", () => {
    const { rerender } = render(<Button icon={<PlayIcon data-testid="icon" />}>Start</Button>);
    expect(screen.getByTestId("icon")).toBeInTheDocument();
    expect(screen.queryByTestId("button-spinner")).toBeNull();

    rerender(
      <Button loading icon={<PlayIcon data-testid="icon" />}>
        Start
      </Button>,
    );
    const button = screen.getByRole("button", { name: "Start" });
    expect(button).toBeDisabled();
    expect(button).toHaveAttribute("aria-busy", "true");
    expect(screen.queryByTestId("icon")).toBeNull();
    const spinner = screen.getByTestId("button-spinner");
    expect(spinner).toHaveClass("animate-spin");
    expect(spinner).toHaveAttribute("width", "15");
    expect(button).toHaveTextContent("Start");
  });

  it("when disabled takes no clicks and shows at 45 % opacity", async () => {
    const onClick = vi.fn();
    render(
      <Button disabled onClick={onClick}>
        Save
      </Button>,
    );
    const button = screen.getByRole("button");
    expect(button).toBeDisabled();
    expect(button).toHaveClass("disabled:opacity-45", "disabled:pointer-events-none");
    await userEvent.click(button).catch(() => {});
    expect(onClick).not.toHaveBeenCalled();
  });

  it("passes other attributes and the ref through, and appends extra classes last so they win", async () => {
    const ref = createRef<HTMLButtonElement>();
    const onClick = vi.fn();
    render(
      <Button ref={ref} size="sm" className="h-7 w-full" aria-label="Restart to update" type="submit" onClick={onClick}>
        Restart
      </Button>,
    );
    const button = screen.getByRole("button", { name: "Restart to update" });
    expect(ref.current).toBe(button);
    expect(button).toHaveAttribute("type", "submit");
    expect(button).toHaveClass("h-7", "w-full");
    expect(button).not.toHaveClass("h-8");
    expect(button.className.trim().endsWith("h-7 w-full")).toBe(true);
    await userEvent.click(button);
    expect(onClick).toHaveBeenCalledTimes(1);
  });
});

describe("cn", () => {
  it("lets a later utility replace an earlier one of the same property and keeps unrelated ones", () => {
    expect(cn("h-10 px-4", "h-7")).toBe("px-4 h-7");
    expect(cn("text-[13px] text-ink", "text-ink-2")).toBe("text-[13px] text-ink-2");
    expect(cn("press card tnum", false, undefined, "bg-app")).toBe("press card tnum bg-app");
    expect(cn("bg-surface", "bg-brand-gradient")).toBe("bg-brand-gradient");
  });
});

describe("ToggleSwitch", () => {
  it("is a switch labelled by its label that reports its state", () => {
    render(<ToggleSwitch checked label="Show menu-bar icon" onChange={() => {}} />);
    const toggle = screen.getByRole("switch", { name: "Show menu-bar icon" });
    expect(toggle).toHaveAttribute("aria-checked", "true");
    expect(toggle).toHaveClass("bg-brand-500", "h-[22px]", "w-[38px]", "rounded-full", "shrink-0");
  });

  it("asks for the opposite state and does not change by itself", async () => {
    const onChange = vi.fn();
    render(<ToggleSwitch checked={false} label="Public" onChange={onChange} />);
    const toggle = screen.getByRole("switch");
    expect(toggle).toHaveClass("bg-ink/18");
    await userEvent.click(toggle);
    expect(onChange).toHaveBeenCalledWith(true);
    expect(toggle).toHaveAttribute("aria-checked", "false");
  });

  it("follows an owner that accepts the change", async () => {
    function Owner() {
      const [on, setOn] = useState(false);
      return <ToggleSwitch checked={on} label="Team" onChange={setOn} />;
    }
    render(<Owner />);
    const toggle = screen.getByRole("switch");
    await userEvent.click(toggle);
    expect(toggle).toHaveAttribute("aria-checked", "true");
    const knob = toggle.querySelector('[data-part="knob"]');
    expect(knob).toHaveClass("translate-x-[18px]");
    await userEvent.click(toggle);
    expect(toggle).toHaveAttribute("aria-checked", "false");
    expect(knob).toHaveClass("translate-x-[2px]");
  });
});

describe("SegmentedControl", () => {
  const options = [
    { value: 0, label: "Only me" },
    { value: 10, label: "Can view" },
    { value: 20, label: "Can edit" },
  ];

  it("raises the option whose value equals the value", () => {
    render(<SegmentedControl options={options} value={20} onChange={() => {}} label="Team access" />);
    expect(screen.getByRole("radiogroup", { name: "Team access" })).toHaveClass("bg-surface-2", "p-[3px]", "rounded-[10px]");
    const selected = screen.getByRole("radio", { name: "Can edit" });
    expect(selected).toHaveAttribute("aria-checked", "true");
    expect(selected).toHaveClass("bg-surface", "text-ink");
    const other = screen.getByRole("radio", { name: "Only me" });
    expect(other).toHaveAttribute("aria-checked", "false");
    expect(other).toHaveClass("text-ink-2", "hover:text-ink");
  });

  it("reports the clicked option's value and leaves the choice to its owner", async () => {
    const onChange = vi.fn();
    render(<SegmentedControl options={options} value={20} onChange={onChange} />);
    await userEvent.click(screen.getByRole("radio", { name: "Can view" }));
    expect(onChange).toHaveBeenCalledWith(10);
    expect(screen.getByRole("radio", { name: "Can edit" })).toHaveAttribute("aria-checked", "true");
  });
});

describe("TextField", () => {
  it("labels its input and passes attributes and the ref to it", async () => {
    const ref = createRef<HTMLInputElement>();
    const onChange = vi.fn();
    render(<TextField ref={ref} label="Title" placeholder="Untitled guide" maxLength={120} onChange={onChange} />);
    const input = screen.getByLabelText("Title");
    expect(ref.current).toBe(input);
    expect(input).toHaveAttribute("placeholder", "Untitled guide");
    expect(input).toHaveAttribute("maxlength", "120");
    expect(input).toHaveClass("border-line-strong", "focus:border-brand-400", "focus:ring-brand-500/25");
    await userEvent.type(input, "Ab");
    expect(onChange).toHaveBeenCalledTimes(2);
  });

  it("shows the hint when there is no error", () => {
    render(<TextField label="Name" hint="Saved areas appear on the home page." />);
    const hint = screen.getByText("Saved areas appear on the home page.");
    expect(hint).toHaveAttribute("data-note", "hint");
    expect(hint).toHaveClass("text-ink-3", "text-[11.5px]");
    expect(screen.getByLabelText("Name")).toHaveAttribute("aria-describedby", hint.id);
    expect(screen.getByLabelText("Name")).not.toHaveAttribute("aria-invalid");
  });

  it("with both hint and error shows only the error", () => {
    render(<TextField label="Name" hint="A hint" error="A name is needed" />);
    expect(screen.queryByText("A hint")).toBeNull();
    const error = screen.getByText("A name is needed");
    expect(error).toHaveAttribute("data-note", "error");
    expect(error).toHaveClass("text-danger", "font-medium");
    const input = screen.getByLabelText("Name");
    expect(input).toHaveAttribute("aria-invalid", "true");
    expect(input).toHaveClass("border-danger", "focus:ring-danger/30");
  });

  it("shows nothing under the input without hint and error", () => {
    const { container } = render(<TextField aria-label="Bare" />);
    expect(container.querySelector("p")).toBeNull();
    expect(container.querySelector("label")).toBeNull();
  });
});

describe("KeyCap, BrandMark and SectionLabel", () => {
  it("KeyCap is a keyboard-input element", () => {
    render(<KeyCap>Super+Alt+3</KeyCap>);
    const key = screen.getByText("Super+Alt+3");
    expect(key.tagName).toBe("KBD");
    expect(key).toHaveClass("font-mono", "h-5", "rounded-[6px]", "border-line-strong", "text-ink-2");
  });

  it("BrandMark shows the logo at its size, not draggable, with empty alternative text, and the name", () => {
    const { container } = render(<BrandMark size={40} />);
    const image = container.querySelector("img")!;
    expect(image).toHaveAttribute("src", logoImage);
    expect(image).toHaveAttribute("alt", "");
    expect(image).toHaveAttribute("draggable", "false");
    expect(image.style.width).toBe("40px");
    expect(screen.getByText("Tarnwick Desktop")).toHaveClass("whitespace-nowrap", "font-bold");
  });

  it("BrandMark defaults to 22 px", () => {
    const { container } = render(<BrandMark />);
    expect(container.querySelector("img")!.style.height).toBe("22px");
  });

  it("the logo is a 128 × 128 PNG with a palette", () => {
    const bytes = Uint8Array.from(atob(logoImage.split(",")[1]), (c) => c.charCodeAt(0));
    const view = new DataView(bytes.buffer);
    expect(logoImage.startsWith("data:image/png;base64,")).toBe(true);
    expect(view.getUint32(16)).toBe(128);
    expect(view.getUint32(20)).toBe(128);
    expect(bytes[25]).toBe(3);
  });

  it("SectionLabel is a heading in upper case", () => {
    render(<SectionLabel>Saved areas</SectionLabel>);
    expect(screen.getByRole("heading", { name: "Saved areas" })).toHaveClass("uppercase", "text-ink-3");
  });
});

describe("text from outside", () => {
  it("is rendered as text, never as HTML", () => {
    const { container } = render(
      <>
        <TextField label={hostile} error={hostile} defaultValue={hostile} />
        <SectionLabel>{hostile}</SectionLabel>
        <Button>{hostile}</Button>
        <SegmentedControl options={[{ value: "a", label: hostile }]} value="a" onChange={() => {}} />
        <KeyCap>{hostile}</KeyCap>
      </>,
    );
    expect(container.querySelectorAll("img")).toHaveLength(0);
    expect(screen.getAllByText(hostile)).toHaveLength(6);
    expect(screen.getByDisplayValue(hostile)).toBeInTheDocument();
  });
});
