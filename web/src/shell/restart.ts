import { callFacility } from "./bridge";

/** Starts the executable afresh, with the same arguments. The page goes away with the old process. */
export async function relaunch(): Promise<void> {
  await callFacility("process/restart");
}
