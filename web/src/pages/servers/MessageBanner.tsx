import { Button } from "../../components/Button";
import { MessageBar } from "../../components/MessageBar";
import type { PageActivity } from "./usePageActivity";
import type { ServerOperations } from "./useServerOperations";

/** The outcome of the last operation. Bad news sticks to the window's edge: its cause may be a screen away. */
export function MessageBanner({
  activity,
  operations,
}: {
  activity: PageActivity;
  operations: ServerOperations;
}) {
  const { pageMessage, retryAction, busy, closeBanner } = activity;
  if (!pageMessage) return null;

  const actions = (
    <>
      {retryAction && (
        <Button
          disabled={busy.keys.length > 0}
          onClick={() => operations.runAction(retryAction.serverId, retryAction.action)}
        >
          다시 시도
        </Button>
      )}
      <Button variant="ghost" onClick={closeBanner}>
        닫기
      </Button>
    </>
  );

  return (
    <div
      className={
        pageMessage.tone === "success" ? "" : "sticky top-3 bottom-3 z-10 rounded-lg bg-app-bg shadow-lg"
      }
    >
      <MessageBar tone={pageMessage.tone} actions={actions}>
        {pageMessage.text}
      </MessageBar>
    </div>
  );
}
