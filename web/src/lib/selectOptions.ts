export interface SelectOption {
  value: string;
  label: string;
}

/**
 * The options of a choice, led by the current value when it is none of them, so that showing the choice
 * never changes the value: the value stays until the user picks another.
 */
export function optionsWithCurrent(options: readonly SelectOption[], value: string): SelectOption[] {
  if (options.some((option) => option.value === value)) return [...options];
  return [{ value, label: `${value === "" ? "값 없음" : value} (현재 값)` }, ...options];
}
