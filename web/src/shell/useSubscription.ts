import { useEffect, useEffectEvent } from "react";
import { listen, type Unlisten } from "./events";
import { inShell } from "./session";

/** Keeps the subscription that `subscribe` makes for as long as the component lives. Does nothing outside the shell. */
export function useSubscription(
  subscribe: () => Promise<Unlisten>,
  onFailure: (failure: unknown) => void,
): void {
  const start = useEffectEvent(subscribe);
  const fail = useEffectEvent(onFailure);
  useEffect(() => {
    if (!inShell) return;
    const subscription = start().catch((failure: unknown) => fail(failure));
    return () => void subscription.then((unlisten) => unlisten?.());
  }, []);
}

/** Calls the latest `handler` for each native event of this name, for as long as the component lives. */
export function useNativeEvent<Payload>(
  name: string,
  handler: (payload: Payload) => void,
  onFailure: (failure: unknown) => void,
): void {
  const handle = useEffectEvent(handler);
  useSubscription(() => listen(name, handle), onFailure);
}
