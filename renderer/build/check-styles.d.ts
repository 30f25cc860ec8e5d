export const KIT_CLASSES: string[];
export function checkStylesheet(text: string): { line: number; message: string }[];
