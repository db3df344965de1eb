import { callFacility } from "./bridge";

/** The version of the running executable, such as "2.1.6". */
export function getAppVersion(): Promise<string> {
  return callFacility("app/version");
}
