// Removes file paths from texts that leave the machine (support reports) or reach the log.
// Paths name the user's account and projects; the report must hold none of them.

export const REDACTED_PATH = '<ファイルの場所は省略>';

// A path runs until the first of: CR, LF, a quote or backquote, < > |, ": ", " with ",
// " (os error" or the end of the text (not of the line). Spaces belong to the path.
const PATH_BODY = String.raw`[^\r\n"'\x60<>|]*?(?=[\r\n"'\x60<>|]|: | with | \(os error|$)`;

// Windows: a drive letter ("C:\" or "C:/") or a UNC share ("\\server"), not glued to a word.
const WINDOWS_START = String.raw`(?<![A-Za-z0-9])(?:[A-Za-z]:[\\/]|\\\\)`;

// file:// addresses: whatever follows the scheme names a local file.
const FILE_URL_START = String.raw`(?<![A-Za-z0-9])file://`;

// POSIX: absolute paths under the home, root, temporary, media and system folders, and "~/".
// The start must not follow a word, "/", ":" or "." so that the path part of the page's own
// addresses (plinvoro://app/…, http://127.0.0.1:…/…) is never taken for a file path.
const POSIX_FOLDERS = [
  'home', 'root', 'tmp', 'var', 'media', 'mnt', 'run', 'usr', 'opt', 'etc', 'srv',
  'proc', 'sys', 'dev', 'snap', 'boot', 'lib', 'lib64', 'bin', 'sbin',
].join('|');
const POSIX_START = String.raw`(?<![A-Za-z0-9/:.~_\-])(?:/(?:${POSIX_FOLDERS})(?![A-Za-z0-9_.\-])|~/)`;

export const FILE_PATH_PATTERN = new RegExp(
  `(?:${FILE_URL_START}|${WINDOWS_START}|${POSIX_START})${PATH_BODY}`,
  'g',
);

export function redactPaths(text: string): string {
  return text.replace(FILE_PATH_PATTERN, REDACTED_PATH);
}
