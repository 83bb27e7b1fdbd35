# bash completion for jwtgen: options, algorithm names, file names where a
# file is read, and the decode and verify subcommands.
_jwtgen()
{
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=
    if [ "$COMP_CWORD" -gt 0 ]; then
        prev=${COMP_WORDS[COMP_CWORD-1]}
    fi
    COMPREPLY=()

    if [ "${COMP_WORDS[1]:-}" = decode ] && [ "$COMP_CWORD" -gt 1 ]; then
        COMPREPLY=($(compgen -W '--json --help -' -- "$cur"))
        return 0
    fi
    if [ "${COMP_WORDS[1]:-}" = verify ] && [ "$COMP_CWORD" -gt 1 ]; then
        case $prev in
            --alg)
                COMPREPLY=($(compgen -W 'none HS256 HS384 HS512 RS256 RS384 RS512 ES256 ES384 ES512' -- "$cur"))
                ;;
            --key-file)
                COMPREPLY=($(compgen -f -- "$cur"))
                ;;
            --secret-env)
                COMPREPLY=($(compgen -e -- "$cur"))
                ;;
            --now)
                COMPREPLY=($(compgen -W 'now +1h +7d -1h' -- "$cur"))
                ;;
            --secret|--iss|--sub|--aud|--leeway)
                ;;
            *)
                COMPREPLY=($(compgen -W '--alg --secret-env --key-file --secret --keep-newline --secret-is-text
                    --iss --sub --aud --leeway --now --json -q --quiet -h --help -' -- "$cur"))
                ;;
        esac
        return 0
    fi

    case $prev in
        --alg)
            COMPREPLY=($(compgen -W 'none HS256 HS384 HS512 RS256 RS384 RS512 ES256 ES384 ES512' -- "$cur"))
            return 0
            ;;
        --key-file|--module)
            COMPREPLY=($(compgen -f -- "$cur"))
            return 0
            ;;
        --secret-env)
            COMPREPLY=($(compgen -e -- "$cur"))
            return 0
            ;;
        --json)
            if [ "${cur#@}" != "$cur" ]; then
                COMPREPLY=($(compgen -P @ -f -- "${cur#@}"))
            fi
            return 0
            ;;
        --exp|--nbf|--iat)
            COMPREPLY=($(compgen -W 'now +30s +15m +1h +7d +2w' -- "$cur"))
            return 0
            ;;
        --secret|--sub|--iss|--aud|--jti|-P|--int|--bool)
            return 0
            ;;
    esac

    local options='--alg --secret-env --key-file --secret --keep-newline --secret-is-text --sub --iss --aud --jti
        --exp --nbf --iat --no-iat -P --int --bool --json --dump --module -h --help --version'
    if [ "$COMP_CWORD" -eq 1 ]; then
        options="decode verify $options"
    fi
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return 0
}
complete -F _jwtgen jwtgen
