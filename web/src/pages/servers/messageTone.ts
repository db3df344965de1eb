import type { MessageTone } from "../../components/MessageBar";

const ERROR_WORDS = ["실패", "오류", "못했습니다"];
const WARNING_WORDS = ["먼저", "수 없습니다", "취소", "완전히"];

/** The tone that a message's wording suggests; `otherwise` when no word gives it away. */
export function messageTone(text: string, otherwise: MessageTone = "success"): MessageTone {
  if (ERROR_WORDS.some((word) => text.includes(word))) return "error";
  return WARNING_WORDS.some((word) => text.includes(word)) ? "warning" : otherwise;
}
