import { callFacility } from "./bridge";
import { listen, type Unlisten } from "./events";

/** What becomes of a request to close the window. */
export type CloseDecision = "close" | "stay";

/**
 * Holds back the window's close requests and lets `decide` answer each one, until the subscription ends. The
 * page has at most one such subscription at a time.
 */
export async function onCloseRequested(decide: () => Promise<CloseDecision>): Promise<Unlisten> {
  const unlisten = await listen("shell-close-requested", async () => {
    if ((await decide()) === "close") await callFacility("window/close");
  });
  try {
    await callFacility("window/hold-close");
  } catch (failure) {
    unlisten();
    throw failure;
  }
  return () => {
    unlisten();
    void callFacility("window/release-close");
  };
}
