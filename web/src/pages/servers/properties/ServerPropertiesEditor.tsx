import { FileText, Plus, Save, Search, TriangleAlert } from "lucide-react";
import { useState } from "react";
import type { ServerProperties } from "../../../api/records";
import { Badge } from "../../../components/Badge";
import { Button } from "../../../components/Button";
import { Field, Select, TextInput } from "../../../components/Field";
import { Panel } from "../../../components/Panel";
import { SwitchTrack, WarningNote } from "../../../components/Switch";
import { TextArea } from "../../../components/TextArea";
import { optionsWithCurrent } from "../../../lib/selectOptions";
import { PROPERTY_GROUPS, type PropertyField, type PropertyGroupId } from "./propertyCatalogue";
import {
  checkCustomPropertyKey,
  extraEntries,
  fileEntries,
  filterPropertyFields,
  isSecretPropertyKey,
} from "./propertyFields";

export interface ServerPropertiesEditorProps {
  properties: ServerProperties;
  dirty: boolean;
  busy: boolean;
  running: boolean;
  onChange: (key: string, value: string) => void;
  onSave: () => void;
  onOpenFile: () => void;
}

/** The server's server.properties as a catalogue of known keys, a table of all keys and a row for new ones. */
export function ServerPropertiesEditor(props: ServerPropertiesEditorProps) {
  const { properties, dirty, busy, running, onChange } = props;
  const [group, setGroup] = useState<PropertyGroupId>("basic");
  const [search, setSearch] = useState("");

  const searching = search.trim() !== "";
  const fields = filterPropertyFields(group, search);
  const extras = extraEntries(properties, search);
  const groupInfo = PROPERTY_GROUPS.find(({ id }) => id === group)!;
  const saveButton = (
    <Button variant="primary" disabled={busy || !dirty} onClick={props.onSave}>
      <Save />
      변경 사항 저장
    </Button>
  );

  return (
    <Panel>
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div className="min-w-0 flex-1 basis-72">
          <div className="flex flex-wrap items-center gap-2">
            <h2 className="text-lg font-semibold">server.properties</h2>
            {dirty && <Badge tone="amber">저장하지 않은 변경 사항</Badge>}
          </div>
          <p className="mt-1 text-sm text-text-muted">
            서버의 접속 방식, 게임 규칙, 월드 생성과 성능 설정을 한국어 설명과 함께 관리합니다.
          </p>
        </div>
        <div className="flex flex-wrap gap-2">
          <Button onClick={props.onOpenFile}>
            <FileText />
            원본 파일 열기
          </Button>
          {saveButton}
        </div>
      </div>

      {running && (
        <div className="mt-4 flex gap-3 rounded-lg border border-amber-500/30 bg-amber-500/10 px-4 py-3 text-sm text-amber-100">
          <TriangleAlert className="size-4 shrink-0" />
          <div>
            <p className="font-semibold">현재 서버가 실행 중입니다.</p>
            <p>저장할 수는 있지만 대부분의 설정은 서버를 재시작한 뒤 적용됩니다.</p>
          </div>
        </div>
      )}

      <div className="mt-4 space-y-3">
        <Field label="설정 검색" hint="한글 이름이나 실제 키로 검색">
          <span className="relative block">
            <Search className="pointer-events-none absolute top-1/2 left-3 size-4 -translate-y-1/2 text-text-muted" />
            <TextInput
              type="search"
              className="pl-9"
              placeholder="예: 화이트리스트, rcon, view-distance"
              value={search}
              onChange={(event) => setSearch(event.target.value)}
            />
          </span>
        </Field>
        <div role="tablist" aria-label="server.properties 설정 분류" className="flex flex-wrap gap-2">
          {PROPERTY_GROUPS.map(({ id, label }) => (
            <Button
              key={id}
              role="tab"
              aria-selected={id === group}
              variant={id === group ? "primary" : "secondary"}
              onClick={() => setGroup(id)}
            >
              {label}
            </Button>
          ))}
        </div>
      </div>

      <div className="mt-5">
        {searching ? (
          <>
            <h3 className="font-semibold">'{search}' 검색 결과</h3>
            <p className="text-sm text-text-muted">{fields.length + extras.length}개 항목을 찾았습니다.</p>
          </>
        ) : (
          <>
            <h3 className="font-semibold">{groupInfo.label}</h3>
            <p className="text-sm text-text-muted">{groupInfo.description}</p>
          </>
        )}
      </div>

      <div className="mt-3">
        {group === "all" && !searching ? (
          <AllEntriesTable properties={properties} onChange={onChange} />
        ) : fields.length + extras.length === 0 ? (
          <p className="surface-inset rounded-lg px-4 py-8 text-center text-sm text-text-muted">
            검색 결과가 없습니다.
          </p>
        ) : (
          <div className="grid gap-3 md:grid-cols-2">
            {fields.map((field) => (
              <CatalogueCard
                key={field.key}
                field={field}
                value={properties[field.key]}
                onChange={onChange}
              />
            ))}
            {extras.map(([key, value]) => (
              <div key={key} className="surface-inset rounded-lg p-4">
                <Field label={key} hint="사용자 또는 코어 설정">
                  <TextInput
                    type={isSecretPropertyKey(key) ? "password" : "text"}
                    autoComplete={isSecretPropertyKey(key) ? "new-password" : undefined}
                    value={value}
                    onChange={(event) => onChange(key, event.target.value)}
                  />
                </Field>
                <p className="mt-2 text-xs text-text-muted">현재 서버 파일에서 감지된 추가 항목입니다.</p>
              </div>
            ))}
          </div>
        )}
      </div>

      <CustomPropertyRow properties={properties} onChange={onChange} />

      <div className="mt-6 flex flex-wrap items-center justify-between gap-3 border-t border-border pt-4">
        <p className="min-w-0 flex-1 basis-72 text-xs text-text-muted">
          저장 전에 기존 파일을 <span className="font-mono">backups/properties</span>에 백업하며, 주석과
          화면에 없는 항목도 유지합니다.
        </p>
        {saveButton}
      </div>
    </Panel>
  );
}

interface CardProps {
  field: PropertyField;
  value: string | undefined;
  onChange: (key: string, value: string) => void;
}

function CatalogueCard({ field, value, onChange }: CardProps) {
  const shown = value ?? field.defaultValue;
  const set = (text: string) => onChange(field.key, text);

  let control;
  switch (field.kind) {
    case "toggle":
      control = (
        <label className="flex w-fit cursor-pointer items-center gap-3 text-sm">
          <SwitchTrack
            aria-label={field.label}
            checked={shown === "true"}
            onChange={(on) => set(on ? "true" : "false")}
          />
          {shown === "true" ? "켜짐" : "꺼짐"}
        </label>
      );
      break;
    case "select":
      control = (
        <Select aria-label={field.label} value={shown} onChange={(event) => set(event.target.value)}>
          {optionsWithCurrent(field.options ?? [], shown).map((option) => (
            <option key={option.value} value={option.value}>
              {option.label}
            </option>
          ))}
        </Select>
      );
      break;
    case "textarea":
      control = (
        <TextArea
          aria-label={field.label}
          rows={3}
          placeholder={field.placeholder}
          value={shown}
          onChange={(event) => set(event.target.value)}
        />
      );
      break;
    default:
      control = (
        <TextInput
          aria-label={field.label}
          type={field.kind}
          min={field.min}
          max={field.max}
          step={field.step}
          placeholder={field.placeholder}
          autoComplete={field.kind === "password" ? "new-password" : undefined}
          value={shown}
          onChange={(event) => set(event.target.value)}
        />
      );
  }

  return (
    <div className="surface-inset rounded-lg p-4" data-property-key={field.key}>
      <p className="mb-1.5 flex flex-wrap items-baseline justify-between gap-x-3">
        <span className="text-sm font-medium">{field.label}</span>
        <span className="font-mono text-xs text-text-disabled">{field.key}</span>
      </p>
      {control}
      <p className="mt-2 text-xs text-text-muted">{field.description}</p>
      {field.versionNote && <p className="mt-1 text-xs text-sky-300">{field.versionNote}</p>}
      {field.warning && <WarningNote>{field.warning}</WarningNote>}
    </div>
  );
}

function AllEntriesTable({
  properties,
  onChange,
}: {
  properties: ServerProperties;
  onChange: (key: string, value: string) => void;
}) {
  return (
    <div className="surface-inset max-h-[32rem] overflow-auto rounded-lg">
      <table className="w-full text-sm">
        <thead className="sticky top-0 bg-app-bg text-left text-xs text-text-muted">
          <tr>
            <th className="px-3 py-2 font-medium">설정 키</th>
            <th className="px-3 py-2 font-medium">값</th>
          </tr>
        </thead>
        <tbody>
          {fileEntries(properties, "").map(([key, value]) => (
            <tr key={key} className="border-t border-border">
              <td className="px-3 py-1.5 font-mono text-xs break-all">{key}</td>
              <td className="px-3 py-1.5">
                <TextInput
                  aria-label={key}
                  type={isSecretPropertyKey(key) ? "password" : "text"}
                  autoComplete={isSecretPropertyKey(key) ? "new-password" : undefined}
                  value={value}
                  onChange={(event) => onChange(key, event.target.value)}
                />
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

function CustomPropertyRow({
  properties,
  onChange,
}: {
  properties: ServerProperties;
  onChange: (key: string, value: string) => void;
}) {
  const [keyText, setKeyText] = useState("");
  const [valueText, setValueText] = useState("");
  const [error, setError] = useState("");

  function addCustomProperty() {
    const checked = checkCustomPropertyKey(keyText, properties);
    if ("error" in checked) return setError(checked.error);
    onChange(checked.key, valueText);
    setKeyText("");
    setValueText("");
    setError("");
  }

  return (
    <section aria-label="사용자 설정 추가" className="surface-inset mt-6 rounded-lg p-4">
      <h3 className="font-semibold">사용자 설정 추가</h3>
      <p className="mt-0.5 text-sm text-text-muted">
        Paper, Purpur, 모드 로더 또는 플러그인이 요구하는 별도 server.properties 항목을 추가할 수 있습니다.
      </p>
      <div className="mt-3 flex flex-wrap items-end gap-3">
        <Field label="설정 키" className="flex-1 basis-48">
          <TextInput
            className="font-mono"
            value={keyText}
            onChange={(event) => setKeyText(event.target.value)}
          />
        </Field>
        <Field label="설정 값" className="flex-1 basis-48">
          <TextInput value={valueText} onChange={(event) => setValueText(event.target.value)} />
        </Field>
        <Button onClick={addCustomProperty}>
          <Plus />
          추가
        </Button>
      </div>
      {error && (
        <p role="alert" className="mt-2 text-sm text-red-300">
          {error}
        </p>
      )}
    </section>
  );
}
