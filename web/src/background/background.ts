export type BackgroundPresetId = "graphite" | "forest" | "steel" | "ember";
export type BackgroundChoice = BackgroundPresetId | "custom";

export interface BackgroundPreferences {
  schemaVersion: 2;
  preset: BackgroundChoice;
  dim: number;
  blur: number;
  panelOpacity: number;
}

export interface BackgroundPreset {
  id: BackgroundPresetId;
  name: string;
  description: string;
  swatch: string;
}

export const BACKGROUND_PRESETS: BackgroundPreset[] = [
  {
    id: "graphite",
    name: "그래파이트",
    description: "차분한 검정과 청록 포인트",
    swatch: "linear-gradient(135deg, #07100d, #172033 55%, #09090b)",
  },
  {
    id: "forest",
    name: "포레스트",
    description: "짙은 숲과 회청색 조합",
    swatch: "linear-gradient(135deg, #06130d, #17412f 50%, #172033)",
  },
  {
    id: "steel",
    name: "스틸",
    description: "도구 화면에 어울리는 차가운 회색",
    swatch: "linear-gradient(135deg, #0b1016, #263446 55%, #10231c)",
  },
  {
    id: "ember",
    name: "엠버",
    description: "붉은 갈색과 녹색을 섞은 대비",
    swatch: "linear-gradient(135deg, #17100d, #512724 48%, #123225)",
  },
];

export const DEFAULT_BACKGROUND: BackgroundPreferences = {
  schemaVersion: 2,
  preset: "graphite",
  dim: 0.46,
  blur: 0,
  panelOpacity: 0.14,
};

export const BACKGROUND_KEY = "emberkeep.background.preferences.v2";
export const OLD_BACKGROUND_KEY = "emberkeep.background.preferences.v1";
export const BACKGROUND_CHANGE_EVENT = "emberkeep-background-change";
export const MAX_BACKGROUND_BYTES = 25 * 1024 * 1024;

const CHOICES: readonly string[] = ["graphite", "forest", "steel", "ember", "custom"];

function numberOr(value: unknown, fallback: number): number {
  const number = Number(value);
  return Number.isFinite(number) ? number : fallback;
}

function clamp(value: number, low: number, high: number): number {
  return Math.min(high, Math.max(low, value));
}

/** Any stored record as a current one: unknown presets become graphite, numbers are held in range. */
export function normalizeBackground(
  value: Partial<Record<keyof BackgroundPreferences, unknown>>,
): BackgroundPreferences {
  return {
    schemaVersion: 2,
    preset:
      typeof value.preset === "string" && CHOICES.includes(value.preset)
        ? (value.preset as BackgroundChoice)
        : "graphite",
    dim: clamp(numberOr(value.dim, 0.46), 0.35, 0.92),
    blur: clamp(numberOr(value.blur, 0), 0, 16),
    panelOpacity: clamp(numberOr(value.panelOpacity, 0.14), 0.08, 0.65),
  };
}

type StoredRecord = Record<string, unknown>;

function readStored(key: string): StoredRecord | null {
  try {
    const text = localStorage.getItem(key);
    if (text === null) return null;
    const value: unknown = JSON.parse(text);
    return typeof value === "object" && value !== null && !Array.isArray(value)
      ? (value as StoredRecord)
      : null;
  } catch {
    return null;
  }
}

function writeStored(record: BackgroundPreferences): void {
  try {
    localStorage.setItem(BACKGROUND_KEY, JSON.stringify(record));
  } catch {
    // Storage is switched off: the background lasts for this run.
  }
}

/** The older records were made for more opaque panels and a darker veil. */
export function migrateOldBackground(old: StoredRecord): BackgroundPreferences {
  const panelOpacity = numberOr(old.panelOpacity, 0.48);
  const dim = numberOr(old.dim, 0.72);
  return normalizeBackground({
    ...old,
    dim: Math.min(dim, 0.46),
    panelOpacity: (panelOpacity * 0.14) / 0.48,
  });
}

export function loadBackgroundPreferences(): BackgroundPreferences {
  const current = readStored(BACKGROUND_KEY);
  if (current) {
    const normalized = normalizeBackground(current);
    if (current.schemaVersion !== 2) writeStored(normalized);
    return normalized;
  }
  const old = readStored(OLD_BACKGROUND_KEY);
  if (old) {
    const migrated = migrateOldBackground(old);
    writeStored(migrated);
    return migrated;
  }
  return { ...DEFAULT_BACKGROUND };
}

export function saveBackgroundPreferences(record: BackgroundPreferences): BackgroundPreferences {
  const normalized = normalizeBackground(record);
  writeStored(normalized);
  window.dispatchEvent(new CustomEvent(BACKGROUND_CHANGE_EVENT, { detail: normalized }));
  return normalized;
}

// The custom image lives in indexed storage: it is too large for local storage.
const DATABASE = "emberkeep-ui";
const STORE = "assets";
const IMAGE_KEY = "custom-background";

function failure(error: DOMException | null | undefined, fallback: string): Error {
  return new Error(error?.message || fallback);
}

function openDatabase(): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    let request: IDBOpenDBRequest;
    try {
      request = indexedDB.open(DATABASE, 1);
    } catch {
      reject(new Error("배경 저장소를 열지 못했습니다."));
      return;
    }
    request.onupgradeneeded = () => {
      if (!request.result.objectStoreNames.contains(STORE)) request.result.createObjectStore(STORE);
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(failure(request.error, "배경 저장소를 열지 못했습니다."));
  });
}

async function inStore<T>(
  mode: IDBTransactionMode,
  run: (store: IDBObjectStore) => IDBRequest,
  fallback: string,
): Promise<T> {
  const database = await openDatabase();
  try {
    return await new Promise<T>((resolve, reject) => {
      const transaction = database.transaction(STORE, mode);
      const request = run(transaction.objectStore(STORE));
      let result: T;
      request.onsuccess = () => void (result = request.result as T);
      transaction.oncomplete = () => resolve(result);
      transaction.onerror = () => reject(failure(transaction.error ?? request.error, fallback));
      transaction.onabort = () => reject(failure(transaction.error, fallback));
    });
  } finally {
    database.close();
  }
}

/** Why a file cannot be a background, or null when it can. */
export function backgroundFileProblem(file: { type: string; size: number }): string | null {
  if (!file.type.startsWith("image/")) return "이미지 파일만 배경으로 사용할 수 있습니다.";
  if (file.size > MAX_BACKGROUND_BYTES) return "배경 이미지는 25MB 이하 파일을 선택해 주세요.";
  return null;
}

export async function storeCustomBackground(file: File): Promise<void> {
  const problem = backgroundFileProblem(file);
  if (problem) throw new Error(problem);
  await inStore("readwrite", (store) => store.put(file, IMAGE_KEY), "배경 이미지를 저장하지 못했습니다.");
}

export async function readCustomBackground(): Promise<Blob | null> {
  const found = await inStore<unknown>(
    "readonly",
    (store) => store.get(IMAGE_KEY),
    "배경 이미지를 읽지 못했습니다.",
  );
  return found instanceof Blob ? found : null;
}

export async function deleteCustomBackground(): Promise<void> {
  await inStore("readwrite", (store) => store.delete(IMAGE_KEY), "배경 이미지를 삭제하지 못했습니다.");
}

let generation = 0;
let liveObjectUrl: string | null = null;

const twoDecimals = (value: number) => value.toFixed(2);

/** Puts a background on the window. The latest call wins; at most one object address stays alive. */
export async function applyBackground(
  record: BackgroundPreferences = loadBackgroundPreferences(),
  readImage: () => Promise<Blob | null> = readCustomBackground,
): Promise<void> {
  const mine = ++generation;
  const background = normalizeBackground(record);
  const root = document.documentElement;
  const preset = BACKGROUND_PRESETS.find(({ id }) => id === background.preset) ?? BACKGROUND_PRESETS[0]!;
  root.style.setProperty("--app-preset-background", preset.swatch);
  root.style.setProperty("--app-background-dim", twoDecimals(background.dim));
  root.style.setProperty("--app-background-blur", `${background.blur}px`);
  root.style.setProperty("--app-panel-opacity", twoDecimals(background.panelOpacity));
  root.style.setProperty("--app-sidebar-opacity", twoDecimals(background.panelOpacity));
  root.style.setProperty("--app-inset-opacity", twoDecimals(background.panelOpacity * 0.72));
  root.dataset.backgroundPreset = background.preset;

  let objectUrl: string | null = null;
  if (background.preset === "custom") {
    const image = await readImage().catch(() => null);
    if (image) objectUrl = URL.createObjectURL(image);
  }
  if (mine !== generation) {
    if (objectUrl) URL.revokeObjectURL(objectUrl);
    return;
  }
  if (liveObjectUrl) URL.revokeObjectURL(liveObjectUrl);
  liveObjectUrl = objectUrl;
  root.style.setProperty("--app-wallpaper", objectUrl ? `url("${objectUrl}")` : "none");
}
