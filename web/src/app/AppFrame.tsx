import { useLayoutEffect, useRef, type ReactNode } from "react";
import { Button } from "../components/Button";
import { MessageBar } from "../components/MessageBar";
import { Sidebar } from "../components/Sidebar";
import { navigationItems, sidebarKeyOf, type PageKey } from "./navigation";
import type { Toast } from "./schedulerNotices";

interface AppFrameProps {
  page: PageKey;
  onNavigate: (page: PageKey) => void;
  notice: string | null;
  onCloseNotice: () => void;
  toast: Toast | null;
  onCloseToast: () => void;
  /** The update banner above the notice bar, and the update dialog over the page. */
  banner?: ReactNode;
  dialog?: ReactNode;
  children: ReactNode;
}

function CloseButton({ onClick }: { onClick: () => void }) {
  return (
    <Button variant="ghost" className="min-h-8 text-inherit" onClick={onClick}>
      닫기
    </Button>
  );
}

/** Everything around a page: the background, the menu, the notice bar and the toast. */
export function AppFrame({
  page,
  onNavigate,
  notice,
  onCloseNotice,
  toast,
  onCloseToast,
  banner,
  dialog,
  children,
}: AppFrameProps) {
  const main = useRef<HTMLElement>(null);
  useLayoutEffect(() => void main.current?.scrollTo(0, 0), [page]);

  return (
    <div className="app-shell flex h-full">
      <div className="app-background" />
      <div className="app-background-shade" />
      <Sidebar items={navigationItems} activeKey={sidebarKeyOf(page)} onSelect={onNavigate} />
      <main ref={main} className="app-main relative min-w-0 flex-1">
        <div className="mobile-nav-safe mx-auto flex max-w-[1600px] flex-col gap-5 px-4 pt-6 md:px-8 md:py-7">
          {banner}
          {notice && (
            <div className="sticky top-4 z-20 rounded-lg bg-app-bg shadow-lg">
              <MessageBar tone="warning" actions={<CloseButton onClick={onCloseNotice} />}>
                {notice}
              </MessageBar>
            </div>
          )}
          {children}
        </div>
        {dialog}
      </main>
      {toast && (
        <div className="fixed top-4 right-4 z-50 w-md max-w-[calc(100%-2rem)] rounded-lg bg-app-bg shadow-2xl shadow-black">
          <MessageBar tone={toast.tone} title={toast.title} actions={<CloseButton onClick={onCloseToast} />}>
            {toast.message}
          </MessageBar>
        </div>
      )}
    </div>
  );
}
