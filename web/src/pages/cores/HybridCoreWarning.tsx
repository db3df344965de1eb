import { MessageBar } from "../../components/MessageBar";

/** The caution that goes with every core that is not mainstream. */
export function HybridCoreWarning() {
  return (
    <MessageBar tone="warning" title="이 코어는 비주류 또는 하이브리드 서버 코어입니다.">
      <div className="text-xs/5">
        <p>플러그인/모드 호환성이 완벽하지 않을 수 있습니다.</p>
        <p>기존 월드에 적용하기 전 반드시 백업을 권장합니다.</p>
        <p>Emberkeep는 이 코어의 자동 업데이트를 보장하지 않습니다.</p>
      </div>
    </MessageBar>
  );
}
