import { statusFilters, type StatusFilter } from "./serverList";

const STORAGE_KEY = "emberkeep:control-center-ui";

/** What the servers page remembers from one visit to the next. */
export interface ControlCenterState {
  schemaVersion: 1;
  statusFilter: StatusFilter;
  selectedServerId?: string;
}

function parseOrNull(text: string | null) {
  try {
    return JSON.parse(text ?? "");
  } catch {
    return null;
  }
}

/** The state held in a stored text; the defaults when there is none or it is not one this version wrote. */
export function readControlCenterState(text: string | null): ControlCenterState {
  const { schemaVersion, statusFilter, selectedServerId } = parseOrNull(text) ?? {};
  if (schemaVersion !== 1 || !statusFilters.includes(statusFilter)) {
    return { schemaVersion: 1, statusFilter: "all" };
  }
  return { schemaVersion, statusFilter, ...(typeof selectedServerId === "string" && { selectedServerId }) };
}

/** The state in local storage; the defaults when the storage cannot be read. */
export function loadControlCenterState(): ControlCenterState {
  try {
    return readControlCenterState(localStorage.getItem(STORAGE_KEY));
  } catch {
    return readControlCenterState(null);
  }
}

/** Puts the state into local storage, as far as the storage allows. */
export function writeControlCenterState(state: Omit<ControlCenterState, "schemaVersion">): void {
  try {
    localStorage.setItem(STORAGE_KEY, JSON.stringify({ schemaVersion: 1, ...state }));
  } catch {
    // Full or switched off: the next visit starts from the defaults.
  }
}
