import { commandApi } from "../../api/commandApi";
import type { TonedMessage } from "../../components/MessageBar";
import { failureMessage } from "../../lib/failureMessage";
import { tellShell } from "../../lib/shellStore";
import { useBusyKeys } from "../../lib/useBusyKeys";
import { useKeptState } from "../../lib/useKeptState";
import {
  changeCreateForm,
  createFormProblem,
  initialCreateForm,
  toCreateRequest,
  type CreateForm,
} from "./createForm";
import { ownJarProblem } from "./jarFile";
import { useCoreVersions } from "./useCoreVersions";

export type ServerCreation = ReturnType<typeof useCreateServer>;

/**
 * The state and the operations of the creation form. A refused request leaves the form as it is. The form, its
 * message and a creation under way outlive the page: a user who returns finds them as they left them, and a
 * creation that fails meanwhile also says so in the shell's notice bar.
 */
export function useCreateServer(onCreated: () => Promise<void>) {
  const [form, setForm] = useKeptState("create.form", initialCreateForm);
  const [message, setMessage] = useKeptState<TonedMessage | null>("create.message", null);
  const busy = useBusyKeys("create");
  const submitting = busy.keys.includes("submit");
  const coreVersions = useCoreVersions(form.core.id);

  function change(values: Partial<CreateForm>) {
    setForm((current) => changeCreateForm(current, values));
  }

  function pickJar(file: File) {
    const problem = ownJarProblem(file);
    change({ jar: problem ? null : file });
    setMessage(
      problem
        ? { tone: "error", text: problem }
        : { tone: "info", text: `${file.name} 파일을 선택했습니다.` },
    );
  }

  async function submit() {
    if (submitting) return;
    const problem = createFormProblem(form);
    setMessage(problem ? { tone: "error", text: problem } : null);
    if (problem) return;

    await busy.during("submit", async () => {
      try {
        await commandApi.createServer(await toCreateRequest(form, coreVersions.version));
        setForm(initialCreateForm);
        await onCreated();
      } catch (failure) {
        const text = failureMessage(failure, "서버 생성 중 오류가 발생했습니다.");
        setMessage({ tone: "error", text });
        if (!busy.isShown()) tellShell(text);
      }
    });
  }

  return { form, coreVersions, message, submitting, change, pickJar, submit };
}
