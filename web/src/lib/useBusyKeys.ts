import { useEffect, useMemo, useRef, useSyncExternalStore } from "react";
import { beginOperation, operationsUnderWay, subscribe } from "./shellStore";

/** The operations of a page that are under way, each under a key of its own. */
export interface BusyKeys {
  keys: readonly string[];
  /**
   * Holds `key` until `work` ends, however it ends. The keys of other operations are left alone. The key stays
   * held while the page is not shown, and a page that returns finds it still held.
   */
  during: (key: string, work: () => Promise<void>) => Promise<void>;
  /** Whether the page that started an operation is still shown; when it is not, its outcome has no place. */
  isShown: () => boolean;
}

/** The shell's operations of the page `scope`. */
export function useBusyKeys(scope: string): BusyKeys {
  const all = useSyncExternalStore(subscribe, operationsUnderWay);
  const keys = useMemo(
    () => all.filter((operation) => operation.scope === scope).map(({ key }) => key),
    [all, scope],
  );
  const shown = useRef(false);
  useEffect(() => {
    shown.current = true;
    return () => {
      shown.current = false;
    };
  }, []);

  async function during(key: string, work: () => Promise<void>) {
    const end = beginOperation(scope, key);
    try {
      await work();
    } finally {
      end();
    }
  }

  return { keys, during, isShown: () => shown.current };
}
