import { Plus } from "lucide-react";
import { BusyIcon } from "../../components/BusyIcon";
import { Button } from "../../components/Button";
import { Field, TextInput } from "../../components/Field";
import { MessageBar } from "../../components/MessageBar";
import { useSystemTexts } from "../../lib/systemTexts";
import { coreNeedsJar } from "../cores/coreCatalogue";
import { offersRecommendedMods } from "./createForm";
import { JarField } from "./JarField";
import { OptionBox } from "./OptionBox";
import { RamField } from "./RamField";
import { recommendedMods } from "./recommendedMods";
import type { ServerCreation } from "./useCreateServer";
import { VersionField } from "./VersionField";

/** The fields of a new server. The browser holds the submission back while a number is outside its limits. */
export function CreateServerForm({ creation }: { creation: ServerCreation }) {
  const { form, change, message, submitting } = creation;
  const texts = useSystemTexts();

  return (
    <form
      className="space-y-4"
      onSubmit={(event) => {
        event.preventDefault();
        void creation.submit();
      }}
    >
      <div className="grid gap-4 sm:grid-cols-[1fr_8rem]">
        <Field label="서버 이름">
          <TextInput value={form.name} onChange={(event) => change({ name: event.target.value })} />
        </Field>
        <Field label="서버 포트">
          <TextInput
            type="number"
            required
            min={1024}
            max={65535}
            value={form.port}
            onChange={(event) => change({ port: event.target.value })}
          />
        </Field>
      </div>
      <Field label="서버 폴더" hint="비워두면 Emberkeep/servers 아래에 생성">
        <TextInput
          placeholder={texts.serverFolderPlaceholder}
          spellCheck={false}
          value={form.folder}
          onChange={(event) => change({ folder: event.target.value })}
        />
      </Field>
      <VersionField {...creation.coreVersions} />
      <RamField value={form.ramMb} onChange={(ramMb) => change({ ramMb })} />
      <JarField jar={form.jar} disabled={!coreNeedsJar(form.core)} onPick={creation.pickJar} />
      <OptionBox
        label="Minecraft EULA에 동의합니다."
        description="동의하면 eula.txt에 eula=true를 자동으로 저장합니다."
        checked={form.eulaAccepted}
        onChange={(eulaAccepted) => change({ eulaAccepted })}
      />
      {offersRecommendedMods(form.core) && (
        <OptionBox
          label="기본 추천 모드 자동 설치"
          description={recommendedMods.map(({ name }) => name).join(", ")}
          checked={form.installRecommendedMods}
          onChange={(installRecommendedMods) => change({ installRecommendedMods })}
        />
      )}
      {message && <MessageBar tone={message.tone}>{message.text}</MessageBar>}
      <Button type="submit" variant="primary" className="w-full" disabled={submitting}>
        <BusyIcon icon={Plus} busy={submitting} />
        서버 생성
      </Button>
    </form>
  );
}
