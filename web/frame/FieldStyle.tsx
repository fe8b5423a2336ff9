// The one field style of form inputs (class `input`), as a style element of the screen or
// dialog that uses it. The wizard's steps use it a little larger.

export interface FieldSize {
  padding: string;
  fontSize: string;
}

const STANDARD: FieldSize = { padding: '7px 9px', fontSize: '13px' };

export function fieldStyleCss({ padding, fontSize }: FieldSize = STANDARD): string {
  return `
.input {
  padding: ${padding};
  border-radius: 6px;
  border: 1px solid rgb(203 213 225);
  background: #fff;
  color: rgb(30 41 59);
  font-size: ${fontSize};
  outline: none;
}
.input:focus {
  border-color: #042C53;
  box-shadow: 0 0 0 3px rgba(4, 44, 83, 0.15);
}
@media (prefers-color-scheme: dark) {
  .input {
    background: rgb(30 41 59);
    border-color: rgb(71 85 105);
    color: rgb(226 232 240);
  }
}
`;
}

export function FieldStyle({ size }: { size?: FieldSize }) {
  return <style>{fieldStyleCss(size)}</style>;
}
