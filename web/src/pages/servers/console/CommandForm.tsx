import { SendHorizontal } from "lucide-react";
import { useState } from "react";
import { Button } from "../../../components/Button";
import { TextInput } from "../../../components/Field";
import { MessageBar } from "../../../components/MessageBar";
import { failureMessage } from "../../../lib/failureMessage";

interface CommandFormProps {
  disabled: boolean;
  /** Gets a trimmed command that is not empty. When it fails, the reason is shown and the text stays. */
  onSend: (command: string) => Promise<void>;
}

export function CommandForm({ disabled, onSend }: CommandFormProps) {
  const [commandText, setCommandText] = useState("");
  const [sendError, setSendError] = useState("");

  async function send() {
    const command = commandText.trim();
    if (!command) return;
    setSendError("");
    try {
      await onSend(command);
      // What the user has typed since belongs to the next command.
      setCommandText((current) => (current === commandText ? "" : current));
    } catch (failure) {
      setSendError(`명령을 전송하지 못했습니다: ${failureMessage(failure)}`);
    }
  }

  return (
    <div className="mt-3 space-y-3">
      {sendError && <MessageBar tone="error">{sendError}</MessageBar>}
      <form
        className="flex gap-2"
        onSubmit={(event) => {
          event.preventDefault();
          void send();
        }}
      >
        <TextInput
          aria-label="콘솔 명령"
          placeholder="예: say 서버 점검을 시작합니다"
          spellCheck={false}
          autoComplete="off"
          disabled={disabled}
          value={commandText}
          onChange={(event) => setCommandText(event.target.value)}
        />
        <Button type="submit" variant="primary" disabled={disabled}>
          <SendHorizontal />
          전송
        </Button>
      </form>
    </div>
  );
}
