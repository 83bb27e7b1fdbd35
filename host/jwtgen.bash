# bash completion for jwtgen: options, algorithm names, file names where a
# file is read, and the sign, decode and verify subcommands. It needs bash 4 and
# nothing else:
# the bash-completion package loads it on first use when installed, and
# without that package `source` it (from ~/.bashrc, say).
#
# Bash hands a completion function the words split at the characters of
# COMP_WORDBREAKS, "=" and "@" among them, so "--json @cl" and "--alg=E"
# arrive in pieces. The words are taken again from the line instead, and the
# replies are cut back to the piece that readline replaces.

# The part of word that readline replaces: what follows the last character
# of COMP_WORDBREAKS in it, or, when that is "@" or "$", which bash leaves in
# the word, what begins there.
_jwtgen_readline_part()
{
    local word=$1 i
    for ((i = ${#word} - 1; i >= 0; i--)); do
        if [[ $COMP_WORDBREAKS == *"${word:i:1}"* ]]; then
            if [[ ${word:i:1} == [@\$] ]]; then
                printf '%s' "${word:i}"
            else
                printf '%s' "${word:i+1}"
            fi
            return
        fi
    done
    printf '%s' "$word"
}

# The algorithms jwtgen signs, and those verify checks besides (the
# command's one algorithm table; a test holds these lists to it).
_jwtgen_sign_algorithms='none HS256 HS384 HS512 RS256 RS384 RS512 ES256 ES384 ES512'
_jwtgen_verify_algorithms="$_jwtgen_sign_algorithms PS256 PS384 PS512 EdDSA"

# Replies for the value of option $1 of subcommand $3 (empty for sign), the
# value typed so far being $2.
_jwtgen_value()
{
    local option=$1 value=$2 subcommand=$3
    case $option in
        --alg)
            if [[ $subcommand == verify ]]; then
                compgen -W "$_jwtgen_verify_algorithms" -- "$value"
            else
                compgen -W "$_jwtgen_sign_algorithms" -- "$value"
            fi
            ;;
        --key-file|--module|--jwks)
            compgen -f -- "$value"
            ;;
        --secret-env)
            compgen -e -- "$value"
            ;;
        --json)
            if [[ $value == @* ]]; then
                # Marked by hand: readline takes "@dir" for no directory.
                local file
                while IFS= read -r file; do
                    [[ -d $file ]] && file+=/
                    printf '@%s\n' "$file"
                done < <(compgen -f -- "${value#@}")
            fi
            ;;
        --exp|--nbf|--iat)
            compgen -W 'now +30s +15m +1h +7d +2w' -- "$value"
            ;;
        --now)
            compgen -W 'now +1h +7d -1h' -- "$value"
            ;;
    esac
}

# Whether the value of option $1 is a file name, which readline can mark.
_jwtgen_names_file()
{
    [[ $1 == --key-file || $1 == --module || $1 == --jwks ]]
}

# Whether option $1 takes a value in subcommand $2 (empty: building a
# token); --json is a switch of decode and verify.
_jwtgen_takes_value()
{
    case $2:$1 in
        :--json|*:--alg|*:--secret-env|*:--key-file|*:--secret|*:--sub|*:--iss|*:--aud)
            return 0
            ;;
        :--jti|:--exp|:--nbf|:--iat|:-P|:--int|:--bool|:--module|verify:--leeway|verify:--now|verify:--jwks|verify:--secret-base64url)
            return 0
            ;;
    esac
    return 1
}

_jwtgen()
{
    local line=${COMP_LINE:0:COMP_POINT}
    local -a words
    read -ra words <<< "$line"
    local cur=
    if [[ -n $line && $line != *[[:space:]] ]]; then
        cur=${words[${#words[@]}-1]}
        unset 'words[${#words[@]}-1]'
    fi
    local prev=${words[${#words[@]}-1]}
    local count=${#words[@]}  # words before the current one, the command's included
    local -a replies=()
    local reply files=

    local subcommand=
    [[ $count -gt 1 && ${words[1]} =~ ^(sign|decode|verify)$ ]] && subcommand=${words[1]}
    # jwtgen sign takes what jwtgen alone takes.
    [[ $subcommand == sign ]] && subcommand=

    if [[ $subcommand == decode ]]; then
        [[ $cur == -* ]] && mapfile -t replies < <(compgen -W '--json -h --help' -- "$cur")
    elif [[ $cur == --*=* ]]; then
        mapfile -t replies < <(_jwtgen_value "${cur%%=*}" "${cur#*=}" "$subcommand")
        replies=("${replies[@]/#/${cur%%=*}=}")
        _jwtgen_names_file "${cur%%=*}" && files=1
    elif [[ $count -gt 1 ]] && _jwtgen_takes_value "$prev" "$subcommand"; then
        mapfile -t replies < <(_jwtgen_value "$prev" "$cur" "$subcommand")
        _jwtgen_names_file "$prev" && files=1
    elif [[ $subcommand == verify ]]; then
        mapfile -t replies < <(compgen -W '--alg --secret-env --key-file --jwks --secret-base64url --secret
            --keep-newline --secret-is-text --iss --sub --aud --leeway --now --json -q --quiet -h --help' -- "$cur")
    else
        local options='--alg --secret-env --key-file --secret --keep-newline --secret-is-text --sub --iss --aud
            --jti --exp --nbf --iat --no-iat -P --int --bool --json --dump --strict --module -h --help --version'
        [[ $count -eq 1 ]] && options="sign decode verify $options"
        mapfile -t replies < <(compgen -W "$options" -- "$cur")
    fi

    # Cut each reply back to the piece of the word that readline replaces.
    local part
    part=$(_jwtgen_readline_part "$cur")
    local cut=$((${#cur} - ${#part}))
    COMPREPLY=()
    for reply in "${replies[@]}"; do
        COMPREPLY+=("${reply:cut}")
    done
    # A directory gets a "/" and no space after it, so it can be entered.
    if [[ -n $files ]]; then
        compopt -o filenames 2>/dev/null
    elif [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == */ ]]; then
        compopt -o nospace 2>/dev/null
    fi
    return 0
}
complete -F _jwtgen jwtgen
