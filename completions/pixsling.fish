# fish completion for pixsling
#
# Offers the switches the help lists (fish matches them in either case), and
# for the input the files of the image types pixsling knows (any file after
# /FORCE); for the output, any file.

# How many file names stand before the word being completed.
function __pixsling_positional_count
    set -l count 0
    for word in (commandline -opc)[2..-1]
        if test "$word" = -
            set count (math $count + 1)
        else if string match -qir '^[/-](alt|css):' -- $word
            # a switch's text, which may hold a "/"
        else if string match -qr '^/.*/' -- $word
            set count (math $count + 1)
        else if not string match -qr '^[/-]' -- $word
            set count (math $count + 1)
        end
    end
    echo $count
end

function __pixsling_wants_input
    test (__pixsling_positional_count) -eq 0
end

function __pixsling_wants_output
    test (__pixsling_positional_count) -eq 1
end

# Switches are offered for a word that begins with "/".
function __pixsling_wants_switch
    string match -q -- '/*' (commandline -ct)
end

# The files offered: fish's own completion of the word (quotes, escapes and
# "~" as fish reads them), kept to folders and the files of the known types
# unless every file goes (the output, or /FORCE on the line). A name that
# begins with "-" would read as a switch: it is offered as "./-name".
function __pixsling_files
    set -l any $argv[1]
    if string match -qir '^[/-]force$' -- (commandline -opc)
        set any any
    end
    for candidate in (complete -C "__fish_command_without_completions "(commandline -ct))
        set -l name (string split -m1 \t -- $candidate)[1]
        if test "$any" = any; or string match -q -- '*/' $name
            or string match -qir '\.(png|gif|jpg|jpeg|bmp|ico|webp|avif|svg)$' -- $name
            string replace -r -- '^-' './-' $name
        end
    end
end

complete -c pixsling -f
complete -c pixsling -n __pixsling_wants_input -a '(__pixsling_files)'
complete -c pixsling -n __pixsling_wants_output -a '(__pixsling_files any)'
complete -c pixsling -n __pixsling_wants_switch -a /FORCE -d 'Convert a type not accepted by default'
complete -c pixsling -n __pixsling_wants_switch -a /W: -d 'Wrap the Base64 text at N characters'
complete -c pixsling -n __pixsling_wants_switch -a /Q -d 'Quiet: no title bar or progress lines'
complete -c pixsling -n __pixsling_wants_switch -a /Y -d 'Replace an output file that exists'
complete -c pixsling -n __pixsling_wants_switch -a /URI -d 'Write the data: URI alone'
complete -c pixsling -n __pixsling_wants_switch -a /IMG -d 'Write the img element alone'
complete -c pixsling -n __pixsling_wants_switch -a /SIZE -d "Give the page's img element the image's size"
complete -c pixsling -n __pixsling_wants_switch -a /ALT: -d 'Use the text as the alt text'
complete -c pixsling -n __pixsling_wants_switch -a /MD -d 'Write a Markdown image'
complete -c pixsling -n __pixsling_wants_switch -a /CSS -d 'Write a CSS rule with the image as its background'
complete -c pixsling -n __pixsling_wants_switch -a /CSS: -d 'Write a CSS rule for the class named'
complete -c pixsling -n __pixsling_wants_switch -a /MAX: -d 'Write nothing when the input holds more than N bytes'
complete -c pixsling -n __pixsling_wants_switch -a /TEXT -d 'Write an SVG as percent-encoded text where shorter'
complete -c pixsling -n __pixsling_wants_switch -a /CLIP -d 'Copy what would go to stdout to the clipboard'
complete -c pixsling -l help -d 'Show the help'
complete -c pixsling -l version -d 'Show the version'
