import { useState } from "react";

/** The operations of a page that are under way, each under a key of its own. */
export interface BusyKeys {
  keys: readonly string[];
  /** Holds `key` until `work` ends, however it ends. The keys of other operations are left alone. */
  during: (key: string, work: () => Promise<void>) => Promise<void>;
}

export function useBusyKeys(): BusyKeys {
  const [operations, setOperations] = useState<readonly { key: string }[]>([]);

  async function during(key: string, work: () => Promise<void>) {
    const operation = { key };
    setOperations((current) => [...current, operation]);
    try {
      await work();
    } finally {
      setOperations((current) => current.filter((other) => other !== operation));
    }
  }

  return { keys: operations.map(({ key }) => key), during };
}
