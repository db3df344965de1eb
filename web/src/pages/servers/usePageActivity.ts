import { useState } from "react";
import type { MessageTone, TonedMessage } from "../../components/MessageBar";
import { failureMessage } from "../../lib/failureMessage";
import { tellShell } from "../../lib/shellStore";
import { useBusyKeys, type BusyKeys } from "../../lib/useBusyKeys";
import { messageTone } from "./messageTone";
import type { QuickAction } from "./serverActions";

export interface RetryAction {
  serverId: string;
  action: QuickAction;
}

/** What the servers page shares with all its tabs: the operations under way and the message banner. */
export interface PageActivity {
  busy: BusyKeys;
  pageMessage: TonedMessage | null;
  /** The failed quick action that the banner offers to run again. */
  retryAction: RetryAction | null;
  /** Replaces the banner's message. Without a tone, the wording decides it. */
  setPageMessage: (text: string, tone?: MessageTone) => void;
  /**
   * Puts a failure's text into the banner, never in the tone of a success. Once the page is no longer shown,
   * the text goes to the shell's notice bar instead.
   */
  reportFailure: (failure: unknown, fallback: string) => void;
  setRetryAction: (retry: RetryAction | null) => void;
  closeBanner: () => void;
}

export function usePageActivity(): PageActivity {
  const busy = useBusyKeys("servers");
  const [pageMessage, setMessage] = useState<TonedMessage | null>(null);
  const [retryAction, setRetryAction] = useState<RetryAction | null>(null);

  return {
    busy,
    pageMessage,
    retryAction,
    setRetryAction,
    setPageMessage: (text, tone = messageTone(text)) => setMessage({ text, tone }),
    reportFailure(failure, fallback) {
      const text = failureMessage(failure, fallback);
      if (busy.isShown()) setMessage({ text, tone: messageTone(text, "error") });
      else tellShell(text);
    },
    closeBanner() {
      setMessage(null);
      setRetryAction(null);
    },
  };
}
