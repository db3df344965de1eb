import { FileUp, FolderOpen, RefreshCw, Trash2, Upload } from "lucide-react";
import { useRef, useState, type ChangeEvent, type DragEvent } from "react";
import { BusyIcon } from "../../../components/BusyIcon";
import { Button } from "../../../components/Button";
import { WarningNote } from "../../../components/Switch";
import { Panel } from "../../../components/Panel";
import { formatSize } from "../../../lib/format";
import { PLUGINS_BUSY_KEY, type ServerContent } from "./useServerContent";

interface PluginBlockProps {
  content: ServerContent;
  running: boolean;
  busyKeys: readonly string[];
  onOpenFolder: () => void;
}

const carriesFiles = (event: DragEvent) => event.dataTransfer.types.includes("Files");

/** Adding plugin jars by drop or chooser, and the jars in the plugins folder. */
export function PluginBlock({ content, running, busyKeys, onOpenFolder }: PluginBlockProps) {
  const chooser = useRef<HTMLInputElement>(null);
  const [dropActive, setDropActive] = useState(false);
  const busy = busyKeys.includes(PLUGINS_BUSY_KEY);

  function takeChosen({ target }: ChangeEvent<HTMLInputElement>) {
    const files = Array.from(target.files ?? []);
    target.value = ""; // Otherwise choosing the same file again would report nothing.
    void content.addPlugins(files);
  }

  function dragOver(event: DragEvent) {
    if (!carriesFiles(event)) return;
    event.preventDefault(); // Accepts the drop.
    setDropActive(true);
  }

  function drop(event: DragEvent) {
    event.preventDefault();
    setDropActive(false);
    void content.addPlugins(Array.from(event.dataTransfer.files));
  }

  return (
    <div className="grid gap-5 lg:grid-cols-2">
      <Panel title="플러그인 추가">
        <div
          onDragEnter={dragOver}
          onDragOver={dragOver}
          onDragLeave={() => setDropActive(false)}
          onDrop={drop}
          className={`flex flex-col items-center gap-2 rounded-lg border-2 border-dashed px-4 py-8 text-center transition ${
            dropActive ? "border-primary bg-primary/10" : "border-zinc-500/40"
          } ${running ? "opacity-50" : ""}`}
        >
          <Upload className="text-primary" />
          <p className="font-semibold">플러그인 JAR 파일을 여기에 놓기</p>
          <p className="text-sm text-text-muted">또는 파일 선택 버튼으로 추가하세요.</p>
        </div>
        <input
          ref={chooser}
          type="file"
          hidden
          multiple
          accept=".jar,application/java-archive"
          aria-label="플러그인 파일"
          onChange={takeChosen}
        />
        <div className="mt-4 flex flex-wrap gap-2">
          <Button disabled={running || busy} onClick={() => chooser.current?.click()}>
            <BusyIcon icon={FileUp} busy={busy} />
            파일 선택
          </Button>
          <Button onClick={onOpenFolder}>
            <FolderOpen />
            폴더
          </Button>
        </div>
        {running && <WarningNote>서버 실행 중에는 플러그인 교체를 막습니다.</WarningNote>}
      </Panel>
      <Panel
        title="설치된 플러그인"
        actions={
          <Button disabled={busy} onClick={content.loadPlugins}>
            <RefreshCw />
            새로고침
          </Button>
        }
      >
        {content.installedPlugins.length === 0 ? (
          <p className="text-sm text-text-muted">설치된 플러그인이 없습니다.</p>
        ) : (
          <ul className="space-y-2">
            {content.installedPlugins.map(({ fileName, sizeBytes }) => (
              <li
                key={fileName}
                className="surface-inset flex items-center gap-3 rounded-lg px-3 py-2 text-sm"
              >
                <span title={fileName} className="flex-1 truncate font-mono">
                  {fileName}
                </span>
                <span className="shrink-0 text-xs text-text-muted tabular-nums">{formatSize(sizeBytes)}</span>
                <DeleteButton disabled={running || busy} onClick={() => content.removePlugin(fileName)} />
              </li>
            ))}
          </ul>
        )}
      </Panel>
    </div>
  );
}

export function DeleteButton({ disabled, onClick }: { disabled: boolean; onClick: () => void }) {
  return (
    <Button
      variant="ghost"
      title="삭제"
      aria-label="삭제"
      className="w-9 px-0"
      disabled={disabled}
      onClick={onClick}
    >
      <Trash2 />
    </Button>
  );
}
