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
    expect(button).toBeEnabled();
  });

  // How each variant and size looks is measured in Chromium (tests/browser/controls.test.ts).
  it.each(["secondary", "ghost", "danger", "success"] as const)("takes the variant %s", (variant) => {
    render(<Button variant={variant}>Go</Button>);
    expect(screen.getByRole("button", { name: "Go" })).toHaveAttribute("data-variant", variant);
  });

  it.each(["lg", "md", "sm"] as const)("takes the size %s", (size) => {
    render(<Button size={size}>Go</Button>);
    expect(screen.getByRole("button", { name: "Go" })).toHaveAttribute("data-size", size);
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
    expect(spinner).toHaveAttribute("width", "15");
    expect(button).toHaveTextContent("Start");
  });

  it("when disabled takes no clicks", async () => {
    const onClick = vi.fn();
    render(
      <Button disabled onClick={onClick}>
        Save
      </Button>,
    );
    const button = screen.getByRole("button");
    expect(button).toBeDisabled();
    await userEvent.click(button).catch(() => {});
    expect(onClick).not.toHaveBeenCalled();
  });

  it("passes other attributes, its caller's classes and the ref through", async () => {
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
  });

  it("asks for the opposite state and does not change by itself", async () => {
    const onChange = vi.fn();
    render(<ToggleSwitch checked={false} label="Public" onChange={onChange} />);
    const toggle = screen.getByRole("switch");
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
    await userEvent.click(toggle);
    expect(toggle).toHaveAttribute("aria-checked", "false");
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
    expect(screen.getByRole("radiogroup", { name: "Team access" })).toBeInTheDocument();
    const selected = screen.getByRole("radio", { name: "Can edit" });
    expect(selected).toHaveAttribute("aria-checked", "true");
    const other = screen.getByRole("radio", { name: "Only me" });
    expect(other).toHaveAttribute("aria-checked", "false");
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
    await userEvent.type(input, "Ab");
    expect(onChange).toHaveBeenCalledTimes(2);
  });

  it("shows the hint when there is no error", () => {
    render(<TextField label="Name" hint="Saved areas appear on the home page." />);
    const hint = screen.getByText("Saved areas appear on the home page.");
    expect(hint).toHaveAttribute("data-note", "hint");
    expect(screen.getByLabelText("Name")).toHaveAttribute("aria-describedby", hint.id);
    expect(screen.getByLabelText("Name")).not.toHaveAttribute("aria-invalid");
  });

  it("with both hint and error shows only the error", () => {
    render(<TextField label="Name" hint="A hint" error="A name is needed" />);
    expect(screen.queryByText("A hint")).toBeNull();
    const error = screen.getByText("A name is needed");
    expect(error).toHaveAttribute("data-note", "error");
    const input = screen.getByLabelText("Name");
    expect(input).toHaveAttribute("aria-invalid", "true");
    expect(input).toHaveAttribute("aria-describedby", error.id);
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
  });

  it("BrandMark shows the logo at its size, not draggable, with empty alternative text, and the name", () => {
    const { container } = render(<BrandMark size={40} />);
    const image = container.querySelector("img")!;
    expect(image).toHaveAttribute("src", logoImage);
    expect(image).toHaveAttribute("alt", "");
    expect(image).toHaveAttribute("draggable", "false");
    expect(image.style.width).toBe("40px");
    expect(screen.getByText("Tarnwick Desktop")).toBeInTheDocument();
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

  it("SectionLabel is a heading", () => {
    render(<SectionLabel>Saved areas</SectionLabel>);
    expect(screen.getByRole("heading", { name: "Saved areas" })).toBeInTheDocument();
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
