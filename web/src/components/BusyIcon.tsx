import { LoaderCircle, type LucideIcon } from "lucide-react";

/** A button's icon, which gives way to a turning one while the button's work is under way. */
export function BusyIcon({ icon: Icon, busy }: { icon: LucideIcon; busy: boolean }) {
  return busy ? <LoaderCircle className="animate-spin" /> : <Icon />;
}
