import { JavaPage } from "../pages/java/JavaPage";

export function AppRoot() {
  return <JavaPage />;
}
