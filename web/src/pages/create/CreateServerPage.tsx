import { PageHeader } from "../../components/PageHeader";

export function CreateServerPage(_props: { onCreated: () => Promise<void> }) {
  return <PageHeader title="새 서버 만들기" />;
}
