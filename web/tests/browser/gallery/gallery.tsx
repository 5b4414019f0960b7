// Every shared control in each of its states, on the theme's background, for the browser tests: they
// read computed styles from it in the light and the dark appearance and take its screenshot. Built only
// by the tests (never part of dist).
import "./gallery.css";

import { motion } from "motion/react";
import { StrictMode, useState, type CSSProperties, type ReactNode } from "react";
import { createRoot } from "react-dom/client";

import { noAnimation } from "../../../src/flags";
import { PageMotion } from "../../../src/PageMotion";
import {
  BrandMark,
  Button,
  KeyCap,
  SectionLabel,
  SegmentedControl,
  TextField,
  ToggleSwitch,
} from "../../../src/theme/controls";
import { MonitorIcon, PlayIcon, ScanIcon, TrashIcon } from "../../../src/theme/icons";

const row: CSSProperties = { display: "flex", alignItems: "center", gap: 12, flexWrap: "wrap" };
const column: CSSProperties = { display: "flex", flexDirection: "column", gap: 12 };

function Group({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="card" style={{ ...column, padding: 16 }}>
      <SectionLabel data-testid={`label-${title}`}>{title}</SectionLabel>
      {children}
    </section>
  );
}

function Gallery() {
  const [on, setOn] = useState(true);
  const [access, setAccess] = useState(20);
  return (
    <main className="bg-app scroll-slim" data-testid="app" style={{ ...column, padding: 20, height: "100%", overflow: "auto" }}>
      <BrandMark />
      <Group title="Buttons">
        <div style={row}>
          <Button data-testid="btn-primary" icon={<PlayIcon size={15} />}>Primary</Button>
          <Button data-testid="btn-secondary" variant="secondary" icon={<MonitorIcon size={15} />}>Secondary</Button>
          <Button data-testid="btn-ghost" variant="ghost">Ghost</Button>
          <Button data-testid="btn-danger" variant="danger" icon={<TrashIcon size={15} />}>Danger</Button>
          <Button data-testid="btn-success" variant="success">Success</Button>
        </div>
        <div style={row}>
          <Button data-testid="btn-lg" size="lg" icon={<ScanIcon size={16} />}>Large</Button>
          <Button data-testid="btn-md" size="md" icon={<ScanIcon size={15} />}>Medium</Button>
          <Button data-testid="btn-sm" size="sm" icon={<ScanIcon size={14} />}>Small</Button>
          <Button data-testid="btn-loading" loading icon={<PlayIcon size={15} />}>Loading</Button>
          <Button data-testid="btn-disabled" variant="secondary" disabled>Disabled</Button>
          <Button data-testid="btn-extra" size="sm" className="h-7">Restart to update</Button>
        </div>
      </Group>
      <Group title="Keys and switches">
        <div style={row}>
          <KeyCap data-testid="keycap">Super+Alt+3</KeyCap>
          <KeyCap>⌥⌘4</KeyCap>
          <ToggleSwitch checked label="On" onChange={() => {}} />
          <ToggleSwitch checked={false} label="Off" onChange={() => {}} />
          <ToggleSwitch checked={on} label="Interactive" onChange={setOn} />
          <ToggleSwitch checked label="Ignored" onChange={() => {}} />
        </div>
        <SegmentedControl
          label="Team access"
          options={[
            { value: 0, label: "Only me" },
            { value: 10, label: "Can view" },
            { value: 20, label: "Can edit" },
          ]}
          value={access}
          onChange={setAccess}
        />
      </Group>
      <Group title="Text fields">
        <TextField data-testid="field-plain" label="Title" placeholder="Untitled guide" />
        <TextField data-testid="field-hint" label="Name" hint="Saved areas appear on the home page." defaultValue="Checkout flow" />
        <TextField data-testid="field-error" label="Name" hint="Not shown" error="A name is needed" />
      </Group>
      <Group title="Helpers">
        <div style={row}>
          <span className="tnum text-ink-2" data-testid="tnum">1,234 steps</span>
          <span className="text-ink-3">Tertiary</span>
          <span className="tile-brand" data-testid="tile" style={{ display: "inline-flex", padding: 8, borderRadius: 10 }}>
            <MonitorIcon size={18} />
          </span>
          <span className="animate-pulse-dot" data-testid="dot" style={{ width: 10, height: 10, borderRadius: 5, background: "var(--color-danger)" }} />
          <motion.div
            data-testid="motion-probe"
            initial={{ x: 0 }}
            animate={{ x: 100 }}
            transition={{ duration: 4, ease: "linear" }}
            style={{ width: 8, height: 8, background: "var(--color-brand-500)" }}
          />
        </div>
      </Group>
    </main>
  );
}

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <PageMotion noAnimation={noAnimation}>
      <Gallery />
    </PageMotion>
  </StrictMode>,
);
