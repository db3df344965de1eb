import { callFacility } from "./bridge";
import { shellToken } from "./session";

/** Ends a subscription. */
export type Unlisten = () => void;

interface EventStream {
  source: EventSource;
  opened: Promise<void>;
}

// One stream serves every listener: a browser allows a page only a few connections to its origin.
let stream: EventStream | null = null;

function openStream(): EventStream {
  const source = new EventSource(`/events?token=${encodeURIComponent(shellToken())}`);
  const opened = new Promise<void>((resolve, reject) => {
    source.onopen = () => {
      source.onerror = null; // From here on the browser reconnects by itself.
      resolve();
    };
    source.onerror = () => {
      source.close();
      stream = null;
      // The browser tells no reason. A plain request gives one when it is the connection or the secret.
      callFacility("app/version").then(() => reject(new Error()), reject);
    };
  });
  return { source, opened };
}

/**
 * Calls `handler` with the payload of each native event of this name. Once the promise has resolved no later
 * event is missed. Fails outside the shell and when the stream cannot be opened.
 */
export async function listen<Payload>(name: string, handler: (payload: Payload) => void): Promise<Unlisten> {
  const { source, opened } = (stream ??= openStream());
  const listener = (event: MessageEvent<string>) => handler(JSON.parse(event.data));
  source.addEventListener(name, listener);
  await opened;
  return () => source.removeEventListener(name, listener);
}
