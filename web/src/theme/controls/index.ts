export { BrandMark, type BrandMarkProps } from "./BrandMark";
export { Button, type ButtonProps, type ButtonSize, type ButtonVariant } from "./Button";
export { KeyCap } from "./KeyCap";
export { SectionLabel } from "./SectionLabel";
export { SegmentedControl, type SegmentedControlProps, type SegmentedOption } from "./SegmentedControl";
export { TextField, type TextFieldProps } from "./TextField";
export { ToggleSwitch, type ToggleSwitchProps } from "./ToggleSwitch";
