import { PageHeader } from "../../components/PageHeader";

export function JavaPage() {
  return <PageHeader title="Java 관리" />;
}
