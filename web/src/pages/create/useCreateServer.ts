import { useState } from "react";
import { commandApi } from "../../api/commandApi";
import type { TonedMessage } from "../../components/MessageBar";
import { failureMessage } from "../../lib/failureMessage";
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

/** The state and the operations of the creation form. A refused request leaves the form as it is. */
export function useCreateServer(onCreated: () => Promise<void>) {
  const [form, setForm] = useState(initialCreateForm);
  const [message, setMessage] = useState<TonedMessage | null>(null);
  const [submitting, setSubmitting] = useState(false);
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
    const problem = createFormProblem(form);
    setMessage(problem ? { tone: "error", text: problem } : null);
    if (problem) return;

    setSubmitting(true);
    try {
      await commandApi.createServer(await toCreateRequest(form, coreVersions.version));
      await onCreated();
    } catch (failure) {
      setMessage({ tone: "error", text: failureMessage(failure, "서버 생성 중 오류가 발생했습니다.") });
    } finally {
      setSubmitting(false);
    }
  }

  return { form, coreVersions, message, submitting, change, pickJar, submit };
}
