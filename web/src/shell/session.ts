declare global {
  interface Window {
    /** Set by the desktop window before the page runs. */
    __EMBERKEEP_SHELL__?: { token: string };
  }
}

const TOKEN_STORAGE_KEY = "emberkeep:shell-token";

function tokenInFragment(): string | null {
  return new URLSearchParams(location.hash.slice(1)).get("token") || null;
}

/**
 * A browser gets the secret in the address's fragment. It moves to session storage, so that it survives a
 * reload but stays out of the address bar.
 */
function takeBrowserToken(): string | null {
  const token = tokenInFragment();
  if (token) history.replaceState(null, "", location.pathname + location.search);
  try {
    if (token) sessionStorage.setItem(TOKEN_STORAGE_KEY, token);
    return sessionStorage.getItem(TOKEN_STORAGE_KEY);
  } catch {
    return token; // Storage is switched off: the secret lasts until the page is reloaded.
  }
}

function openSession(): string | null {
  if (typeof window === "undefined") return null;
  if (window.__EMBERKEEP_SHELL__) return window.__EMBERKEEP_SHELL__.token;

  // The address of a new run differs from the old one only in its fragment, which alone loads nothing.
  window.addEventListener("hashchange", () => {
    if (tokenInFragment()) location.reload();
  });
  return takeBrowserToken();
}

const token = openSession();

/** Whether the page can reach the native side. False in the browser preview. Never changes. */
export const inShell = token !== null;

/** The secret of this run, which every request to the native side carries. Throws outside the shell. */
export function shellToken(): string {
  if (token === null) throw new Error("cannot invoke the native side outside the Emberkeep shell");
  return token;
}
