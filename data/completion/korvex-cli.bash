# SPDX-License-Identifier: GPL-3.0-or-later
# Bash completion for korvex-cli: its commands and options, the ports,
# devices and adapters the program names itself (korvex-cli --list), HEX files
# for FILE and adapter files (.conf) for an adapter. It needs nothing of the
# bash-completion package's own functions.

# Appends the lines of $2 (compgen's output), each prefixed with $1, to the
# array `found`.
_korvex_cli_add() {
    local -a lines
    [[ -n $2 ]] || return 0
    mapfile -t lines <<<"$2"
    found+=("${lines[@]/#/$1}")
}

_korvex_cli() {
    # The word being typed as the user sees it: bash splits sim:FILE and
    # --port=PORT at the colon and the equals sign.
    local line=${COMP_LINE:0:COMP_POINT}
    local cur=${line##*[[:space:]]}
    local -a words
    read -r -a words <<<"${line:0:${#line}-${#cur}}"
    local prev=${words[${#words[@]}-1]}
    if [[ $cur == --*=* ]]; then
        prev=${cur%%=*}
        cur=${cur#*=}
    fi
    local self=${words[0]:-korvex-cli}

    local commands="program verify read erase reset id doctor lines adapters blank checksum log"
    local command="" file="" i
    for ((i = 1; i < ${#words[@]}; i++)); do
        case ${words[i]} in
        -p | --port | -d | --delay | --fault | --device | --trace | --adapter | --sim-adapter | \
            --hold | --list | --osccal | --serial | --db | --region | --since | --entry) ((i++)) ;;
        -*) ;;
        *)
            if [[ -z $command && " $commands " == *" ${words[i]} "* ]]; then
                command=${words[i]}
            elif [[ -n $command ]]; then
                file=${words[i]}
            fi
            ;;
        esac
    done

    local -a found=()
    local files=""
    case $prev in
    -p | --port)
        if [[ $cur == sim:* ]]; then
            files=hex
        elif [[ $cur == gpio:* ]]; then
            local chip
            for chip in /dev/gpiochip*; do
                [[ -e $chip ]] && _korvex_cli_add "gpio:" "${chip#/dev/}"
            done
        elif [[ $cur == serial:* ]]; then
            local tty
            for tty in /dev/ttyS[0-9]* /dev/ttyUSB* /dev/ttyACM*; do
                [[ -e $tty ]] && _korvex_cli_add "serial:" "$tty"
            done
        else
            _korvex_cli_add "" "$(compgen -W "$("$self" --list ports 2>/dev/null) sim: gpio: \
serial:" -- "$cur")"
        fi
        ;;
    --adapter | --sim-adapter)
        _korvex_cli_add "" "$(compgen -W "$("$self" --list adapters 2>/dev/null)" -- "$cur")"
        files=conf
        ;;
    --hold)
        _korvex_cli_add "" "$(compgen -W "1 3 5 10 30" -- "$cur")"
        ;;
    --osccal)
        _korvex_cli_add "" "$(compgen -W "file 34" -- "$cur")"
        ;;
    --entry)
        _korvex_cli_add "" "$(compgen -W "hv lv" -- "$cur")"
        ;;
    -d | --delay)
        _korvex_cli_add "" "$(compgen -W "auto 0 1 2 3 5 10 20 50 100" -- "$cur")"
        ;;
    --device)
        # --device takes a name in either case, with or without PIC: the names
        # are offered in the form the word begins with (pic16f8, 16F8).
        local name form
        for name in auto $("$self" --list devices 2>/dev/null); do
            form=$name
            [[ ${cur:0:1} == [0-9] ]] && form=${form#PIC}
            [[ $cur == *[[:lower:]]* ]] && form=${form,,}
            [[ ${form,,} == "${cur,,}"* ]] && found+=("$form")
        done
        ;;
    --list)
        _korvex_cli_add "" "$(compgen -W "devices adapters ports" -- "$cur")"
        ;;
    --fault)
        _korvex_cli_add "" "$(compgen -W "absent unpowered no-vpp slow slow: stuck: protected device:
                                          osccal-lost" \
            -- "$cur")"
        ;;
    --trace | --db) files=any ;;
    --region)
        _korvex_cli_add "" "$(compgen -W "program ids config eeprom program,ids,config" -- "$cur")"
        ;;
    --serial)
        _korvex_cli_add "" "$(compgen -W "eeprom= retlw=" -- "$cur")"
        compopt -o nospace 2>/dev/null
        ;;
    --since)
        _korvex_cli_add "" "$(compgen -W "30m 8h 1d 7d" -- "$cur")"
        ;;
    *)
        if [[ $cur == -* ]]; then
            _korvex_cli_add "" "$(compgen -W "-p --port -d --delay --fault --device -q --quiet
                                              --json --trace --adapter --sim-adapter --force
                                              --keep-eeprom --osccal --entry --hold --list -h
                                              --help --version --serial --db --region --repeat
                                              --since --csv" \
                -- "$cur")"
        elif [[ -z $command ]]; then
            _korvex_cli_add "" "$(compgen -W "$commands" -- "$cur")"
        elif [[ -z $file && " program verify read checksum " == *" $command "* ]]; then
            files=hex
        fi
        ;;
    esac

    if [[ -n $files ]]; then
        # Folders, and the HEX files in them (any file for --trace); bash adds
        # the slash to a folder and quotes what needs it.
        local folder=${cur#sim:} prefix=${cur%"${cur#sim:}"}
        if [[ $files == hex ]]; then
            _korvex_cli_add "$prefix" "$(compgen -d -- "$folder")"
            _korvex_cli_add "$prefix" "$(compgen -f -X '!*.[hH][eE][xX]' -- "$folder")"
        elif [[ $files == conf ]]; then
            # Adapter files only where the word is a path: a name is completed above.
            if [[ $cur == */* || $cur == .* ]]; then
                _korvex_cli_add "" "$(compgen -d -- "$cur")"
                _korvex_cli_add "" "$(compgen -f -X '!*.conf' -- "$cur")"
            fi
        else
            _korvex_cli_add "$prefix" "$(compgen -f -- "$folder")"
        fi
        compopt -o filenames 2>/dev/null
    fi

    # Bash replaces only what follows the last colon of the word.
    if [[ $cur == *:* && $COMP_WORDBREAKS == *:* ]]; then
        local before=${cur%"${cur##*:}"}
        for i in "${!found[@]}"; do found[i]=${found[i]#"$before"}; done
    fi
    COMPREPLY=("${found[@]}")
    # No space after sim:, gpio:, serial: or a fault that wants its value.
    if [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *: ]]; then
        compopt -o nospace 2>/dev/null
    fi
    return 0
}
complete -F _korvex_cli korvex-cli
