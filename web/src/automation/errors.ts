import { failureMessage } from "../lib/failureMessage";

/** A failed scheduler operation. Its message is a sentence for the user. */
export class AutomationApiError extends Error {
  override name = "AutomationApiError";
}

const MAX_FAILURE_TEXT = 240;

/** Explanations of English failure texts. The first row with a word that the text contains decides. */
const explanations = [
  { words: ["conflict"], sentence: "다른 예약과 충돌합니다." },
  { words: ["not found"], sentence: "예약 또는 서버를 찾을 수 없습니다." },
  { words: ["permission", "access denied"], sentence: "예약 파일에 접근할 권한이 없습니다." },
  {
    words: ["offline", "network", "failed to fetch", "invoke"],
    sentence: "Emberkeep 예약 서비스에 연결할 수 없습니다.",
  },
];

function explain(text: string): string {
  if (/[가-힣]/.test(text)) return text;
  const lowered = text.toLowerCase();
  const known = explanations.find(({ words }) => words.some((word) => lowered.includes(word)));
  return known?.sentence ?? `잠시 후 다시 시도해 주세요. (${text})`;
}

/** A Korean sentence that names the failed operation (`label`) and says why it failed. */
export function describeAutomationError(failure: unknown, label: string): string {
  const text = failureMessage(failure).trim().slice(0, MAX_FAILURE_TEXT);
  if (text === "") return `${label} 중 알 수 없는 오류가 발생했습니다. 다시 시도해 주세요.`;
  return `${label}에 실패했습니다. ${explain(text)}`;
}
