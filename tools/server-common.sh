# shellcheck shell=bash
# Shared by setup-server.sh and join-server.sh (sourced, not run): messages,
# config.ini read and written the way the program reads it, the database
# tools with a login given through the environment.

orvela_say() { printf '%s\n' "$*"; }
orvela_die() {
  printf 'Помилка: %s\n' "$*" >&2
  exit 1
}

# The tools of the Firebird client; a login reaches them through ISC_USER and
# ISC_PASSWORD, never on a command line that every user of the computer sees.
ISQL="${ISQL:-isql-fb}"
GBAK="${GBAK:-gbak}"
FBSVCMGR="${FBSVCMGR:-fbsvcmgr}"

# as_login USER PASSWORD COMMAND...: runs the tool with that login.
as_login() {
  local user="$1" password="$2"
  shift 2
  ISC_USER="$user" ISC_PASSWORD="$password" "$@"
}

# The value of KEY in the section [Main] of an INI file as the program reads
# it: the first such line, keys in any letter case, blanks around the value and
# one pair of enclosing quotes dropped; "" when the file, section or key is not
# there.
ini_read() {
  local file="$1" key="$2"
  [ -r "$file" ] || return 0
  ORVELA_INI_KEY="$key" awk '
    function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t]+$/, "", s); return s }
    {
      sub(/\r$/, "")
      if (NR == 1) sub(/^\357\273\277/, "")
      t = trim($0)
      if (substr(t, 1, 1) == "[") {
        close_at = index(t, "]")
        if (close_at > 0) { main = tolower(trim(substr(t, 2, close_at - 2))) == "main"; next }
      }
      if (!main || substr(t, 1, 1) == ";") next
      eq = index(t, "=")
      if (eq == 0 || tolower(trim(substr(t, 1, eq - 1))) != tolower(ENVIRON["ORVELA_INI_KEY"])) next
      v = trim(substr(t, eq + 1))
      q = substr(v, 1, 1)
      if (length(v) >= 2 && (q == "\"" || q == "\047") && substr(v, length(v), 1) == q)
        v = substr(v, 2, length(v) - 2)
      print v
      exit
    }' "$file"
}

# ini_write FILE KEY=VALUE...: sets the keys in the section [Main] as the
# program writes them: an existing line of the key is replaced, a new one goes
# at the end of the section (before its trailing blank lines), a missing
# section is added at the end; every other line, and the file's line ends,
# stay as they were. The file holds the database password, so it is readable
# by its owner only. Written beside, flushed and renamed over the old one, so
# that a failure leaves the old file whole.
ini_write() {
  local file="$1"
  shift
  local pairs="" pair
  for pair in "$@"; do
    # An INI value is one line.
    pair="${pair//$'\r'/}"
    pair="${pair//$'\n'/}"
    pairs+="$pair"$'\n'
  done
  local dir
  dir="$(dirname "$file")"
  mkdir -p "$dir" || orvela_die "не вдалося створити теку $dir"
  local tmp
  tmp="$(mktemp "$file.XXXXXX")" || orvela_die "не вдалося записати файл у теку $dir"
  chmod 600 "$tmp"
  local source="$file"
  [ -e "$file" ] || source=/dev/null
  if ! ORVELA_INI_SET="$pairs" awk '
    function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t]+$/, "", s); return s }
    # A section header: "[name]" (anything after the bracket ignored).
    function isheader(s,   t, c) {
      t = trim(s)
      if (substr(t, 1, 1) != "[") return 0
      c = index(t, "]")
      if (c == 0) return 0
      section = tolower(trim(substr(t, 2, c - 2)))
      return 1
    }
    function keyof(s,   t, eq) {
      t = trim(s)
      if (t == "" || substr(t, 1, 1) == ";") return ""
      eq = index(t, "=")
      return eq > 0 ? tolower(trim(substr(t, 1, eq - 1))) : ""
    }
    BEGIN {
      n = split(ENVIRON["ORVELA_INI_SET"], raw, "\n")
      for (i = 1; i <= n; i++) {
        if (raw[i] == "") continue
        eq = index(raw[i], "=")
        k = substr(raw[i], 1, eq - 1)
        m++; name[m] = k; value[m] = substr(raw[i], eq + 1); slot[tolower(k)] = m
      }
    }
    {
      if (sub(/\r$/, "")) crlf = 1
      line[++count] = $0
    }
    END {
      eol = crlf ? "\r\n" : "\n"
      start = 0; stop = count + 1
      for (i = 1; i <= count; i++) {
        text = line[i]
        if (i == 1) sub(/^\357\273\277/, "", text)
        if (isheader(text)) {
          if (start && stop > count) stop = i
          if (!start && section == "main") start = i
          continue
        }
        k = keyof(text)
        if (start && stop > count && k != "" && (k in slot) && !(k in done)) {
          line[i] = name[slot[k]] "=" value[slot[k]]
          done[k] = 1
        }
      }
      if (!start) {
        line[++count] = "[Main]"
        start = count; stop = count + 1
      }
      at = stop
      while (at > start + 1 && trim(line[at - 1]) == "") at--
      for (i = 1; i < at; i++) printf "%s%s", line[i], eol
      for (j = 1; j <= m; j++)
        if (!(tolower(name[j]) in done)) printf "%s=%s%s", name[j], value[j], eol
      for (i = at; i <= count; i++) printf "%s%s", line[i], eol
    }' "$source" >"$tmp" </dev/null; then
    rm -f "$tmp"
    orvela_die "не вдалося записати файл $file"
  fi
  # The file keeps its owner (the workstation's user, when root writes it).
  [ -e "$file" ] && chown --reference="$file" "$tmp" 2>/dev/null
  sync "$tmp" 2>/dev/null || sync
  mv -f "$tmp" "$file" || {
    rm -f "$tmp"
    orvela_die "не вдалося записати файл $file"
  }
}

# Where the program of this computer keeps config.ini for the user whose home
# is given: beside a program built from this source tree (./run.sh), else the
# installed program's folder in that home (~/.config/orvela).
default_config_ini() {
  local home="$1" tools
  tools="$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")"
  if [ -x "$tools/../build/orvela" ]; then
    readlink -f "$tools/../build/config.ini"
  elif [ -n "${XDG_CONFIG_HOME:-}" ] && [ "$home" = "${HOME:-}" ]; then
    printf '%s\n' "$XDG_CONFIG_HOME/orvela/config.ini"
  else
    printf '%s\n' "$home/.config/orvela/config.ini"
  fi
}
