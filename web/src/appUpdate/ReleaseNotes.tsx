import { releaseNoteBlocks } from "./appUpdateModel";

/** Release notes as plain lines: they come from the network and are never read as markup. */
export function ReleaseNotes({ notes }: { notes: string }) {
  const blocks = releaseNoteBlocks(notes);
  return (
    <div className="surface-inset max-h-52 space-y-1.5 overflow-y-auto rounded-md p-3 text-sm">
      {blocks.length === 0 && <p className="text-text-muted">변경사항이 제공되지 않았습니다.</p>}
      {blocks.map((block, index) => {
        if (block.kind === "heading") {
          return (
            <h4 key={index} className="pt-1 font-semibold">
              {block.text}
            </h4>
          );
        }
        if (block.kind === "bullet") {
          return (
            <li key={index} className="flex list-none gap-2">
              <span className="text-emerald-400">•</span>
              <span>{block.text}</span>
            </li>
          );
        }
        return (
          <p key={index} className="text-text-muted">
            {block.text}
          </p>
        );
      })}
    </div>
  );
}
