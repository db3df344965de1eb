import { useSyncExternalStore } from "react";
import { keepValue, keptValue, subscribe } from "./shellStore";

/**
 * Like `useState`, but the value is kept by the shell under `key`, so that a page that returns finds it.
 * `initial` must be the same value at every render.
 */
export function useKeptState<T>(key: string, initial: T): [T, (value: T | ((current: T) => T)) => void] {
  const value = useSyncExternalStore(subscribe, () => keptValue(key, initial));
  function set(next: T | ((current: T) => T)) {
    const current = keptValue(key, initial);
    keepValue(key, next instanceof Function ? next(current) : next);
  }
  return [value, set];
}
