#compdef korvex-cli
# SPDX-License-Identifier: GPL-3.0-or-later
# Zsh completion for korvex-cli: its commands and options, the ports,
# devices and adapters the program names itself (korvex-cli --list), HEX files
# for FILE and adapter files (.conf) for an adapter.

_korvex-cli_port() {
    if compset -P 'sim:'; then
        _files -g '*.(#i)hex(-.)'
        return
    fi
    if compset -P 'gpio:'; then
        local -a chips
        chips=(/dev/gpiochip*(N:t))
        compadd -a chips
        return
    fi
    if compset -P 'serial:'; then
        local -a ttys
        ttys=(/dev/ttyS[0-9]*(N) /dev/ttyUSB*(N) /dev/ttyACM*(N))
        compadd -a ttys
        return
    fi
    local -a expl ports
    ports=(${(f)"$(_call_program ports ${(q)words[1]} --list ports 2>/dev/null)"})
    _description ports expl port
    compadd "$expl[@]" -a ports
    compadd "$expl[@]" -S '' -- sim: gpio: serial:
}

_korvex-cli_adapter() {
    local -a expl adapters
    adapters=(${(f)"$(_call_program adapters ${(q)words[1]} --list adapters 2>/dev/null)"})
    _alternative "adapters:adapter:compadd -a adapters" "files:adapter file:_files -g '*.conf(-.)'"
}

# --device takes a name in either case, with or without PIC: the names are
# offered in the form the word begins with (pic16f8, 16F8).
_korvex-cli_device() {
    local -a expl devices
    devices=(auto ${(f)"$(_call_program devices ${(q)words[1]} --list devices 2>/dev/null)"})
    [[ $PREFIX == [0-9]* ]] && devices=(${devices#PIC})
    [[ $PREFIX == *[[:lower:]]* ]] && devices=(${(L)devices})
    _wanted devices expl device compadd -M 'm:{a-zA-Z}={A-Za-z}' -a devices
}

_korvex-cli_fault() {
    local -a expl
    _description faults expl fault
    compadd "$expl[@]" absent unpowered no-vpp slow protected osccal-lost
    compadd "$expl[@]" -S '' -- slow: stuck: device:
}

_korvex-cli() {
    local curcontext=$curcontext state line ret=1
    local -a commands=(
        'program:erase the chip, write FILE, verify it and let the chip run'
        'verify:compare the chip with FILE'
        'read:read the whole chip into FILE'
        'erase:erase the chip'
        'reset:let the chip run'
        'id:print the device, its revision and the configuration word'
        'doctor:find out why a chip does not answer'
        'lines:drive each line of the adapter in turn, for a multimeter'
        'adapters:list the built-in adapters and your own, with their pins'
        'blank:check that the chip is blank'
        'checksum:the checksum of FILE for the device, without a chip'
        'log:print the production log'
    )
    _arguments -C -S \
        '(- *)'{-h,--help}'[print the options and commands]' \
        '(- *)--version[print the version]' \
        '(- *)--list=[print the names an option takes, one a line]:names of:(devices adapters ports)' \
        '(-p --port)'{-p+,--port=}'[the port the adapter is on]:port:_korvex-cli_port' \
        '(-d --delay)'{-d+,--delay=}'[the bit-timing Delay, 0..100, or auto]:delay:(auto 0 1 2 3 5 10 20 50 100)' \
        '*--fault=[a fault of the simulated chip]:fault:_korvex-cli_fault' \
        '--device=[the device, or auto]:device:_korvex-cli_device' \
        '--force[take the device given even when the chip names another; read: write a protected chip'"'"'s zeros]' \
        '--keep-eeprom[program, erase: keep the data EEPROM as it was]' \
        '--osccal=[program, erase: the OSCCAL value to write; program, verify: file takes the file'"'"'s]:osccal:(file)' \
        '--entry=[how the chip enters programming mode]:entry:((hv\:"a programming voltage on MCLR" lv\:"the low-voltage key, MCLR held low"))' \
        '(-q --quiet)'{-q,--quiet}'[print only errors]' \
        '--json[print the outcome as one JSON object]' \
        '--trace=[write every port operation and wait to FILE]:trace file:_files' \
        '--adapter=[the adapter on the port, or an adapter file]:adapter:_korvex-cli_adapter' \
        '--sim-adapter=[with -p sim, the adapter the simulated board is wired as]:adapter:_korvex-cli_adapter' \
        '--serial=[program: a serial number for each chip, as SCHEME says; log: chip N]:scheme:(eeprom= retlw=)' \
        '--db=[the production database]:database:_files' \
        '--region=[only these regions]:regions:(program ids config eeprom program,ids,config)' \
        '--repeat=-[program: go on to the next chips, or N chips]' \
        '1:command:->command' \
        '*::argument:->argument' && ret=0
    case $state in
    command)
        _describe -t commands 'korvex-cli command' commands && ret=0
        ;;
    argument)
        if [[ $words[1] == (program|verify|read|checksum) ]] && (( CURRENT == 2 )); then
            _files -g '*.(#i)hex(-.)' && ret=0
        elif [[ $words[1] == log ]]; then
            _arguments '--since=[from this UTC time, or this long ago]:time:(30m 8h 1d 7d)' \
                '--csv[comma-separated values]' && ret=0
        elif [[ $words[1] == lines ]]; then
            _arguments '--hold=[how long each line stays on and off]:seconds:(1 3 5 10 30)' && ret=0
        fi
        ;;
    esac
    return ret
}

_korvex-cli "$@"
