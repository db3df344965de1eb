import { useEffect, useState } from "react";
import { version as DEFAULT_APP_VERSION } from "../../package.json";
import { inShell } from "../shell/session";

/** The version of the running executable; the page's own until the shell answers, and when it does not. */
export function useAppVersion(): string {
  const [version, setVersion] = useState(DEFAULT_APP_VERSION);
  useEffect(() => {
    if (!inShell) return;
    void import("../shell/appInfo")
      .then(({ getAppVersion }) => getAppVersion())
      .catch(() => DEFAULT_APP_VERSION)
      .then(setVersion);
  }, []);
  return version;
}
