import { useLayoutEffect, useRef } from "react";
import type { ConsoleEntry } from "./consoleBuffer";

/** The console's lines in a box that follows its end. */
export function ConsoleOutput({ lines, emptyText }: { lines: readonly ConsoleEntry[]; emptyText: string }) {
  const box = useRef<HTMLDivElement>(null);

  useLayoutEffect(() => {
    box.current?.scrollTo({ top: box.current.scrollHeight });
  }, [lines]);

  return (
    <div
      ref={box}
      role="log"
      aria-label="서버 콘솔"
      tabIndex={0}
      className="log-box h-[clamp(20rem,55vh,36rem)] contain-strict"
    >
      {lines.length === 0 && (
        <p className="grid h-full place-items-center font-sans text-sm text-text-disabled">{emptyText}</p>
      )}
      {lines.map(({ id, text }) => (
        <div key={id} className="min-h-5">
          {text}
        </div>
      ))}
    </div>
  );
}
