import type { ComponentProps } from "react";

export type ButtonVariant = "primary" | "secondary" | "danger" | "ghost";

interface ButtonProps extends ComponentProps<"button"> {
  variant?: ButtonVariant;
}

/** A button that submits no form unless it is given `type="submit"`. An icon among its children is sized to fit. */
export function Button({ variant = "secondary", className = "", ...props }: ButtonProps) {
  return <button type="button" className={`ui-button ui-button-${variant} ${className}`} {...props} />;
}
