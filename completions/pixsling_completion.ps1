# Tab completion for Pixsling.exe in PowerShell. Dot-source this file from
# your profile (notepad $PROFILE), giving the folder Pixsling.exe is in:
#     . "C:\path\to\Pixsling\pixsling_completion.ps1"
# It offers the switches the help lists, matched in either case, and for the
# input the files of the image types Pixsling knows (any file after /FORCE).

$PixslingSwitches = [ordered]@{
    '/FORCE' = 'Convert a type not accepted by default'
    '/W:'    = 'Wrap the Base64 text at N characters'
    '/Q'     = 'Quiet: no title bar or progress lines'
    '/Y'     = 'Replace an output file that exists'
    '/URI'   = 'Write the data: URI alone'
    '/IMG'   = 'Write the img element alone'
    '/SIZE'  = "Give the page's img element the image's size"
    '/ALT:'  = 'Use the text as the alt text'
    '/MD'    = 'Write a Markdown image'
    '/CSS'   = 'Write a CSS rule with the image as its background'
    '/CSS:'  = 'Write a CSS rule for the class named'
    '/MAX:'  = 'Write nothing when the input holds more than N bytes'
    '/TEXT'  = 'Write an SVG as percent-encoded text where shorter'
    '/CLIP'  = 'Copy what would go to stdout to the clipboard'
}
$PixslingImageTypes = '\.(png|gif|jpg|jpeg|bmp|ico|webp|avif|svg)$'

Register-ArgumentCompleter -Native -CommandName 'pixsling', 'Pixsling', 'Pixsling.exe' -ScriptBlock {
    param($wordToComplete, $commandAst, $cursorPosition)
    # The word as typed, without the quotes around it.
    $word = "$wordToComplete" -replace '^[''"]|[''"]$', ''
    if ($word.StartsWith('/') -or ($word.StartsWith('-') -and $word -ne '-')) {
        $typed = '/' + $word.Substring(1)
        foreach ($switch in $PixslingSwitches.Keys) {
            if ($switch.StartsWith($typed, [System.StringComparison]::OrdinalIgnoreCase)) {
                [System.Management.Automation.CompletionResult]::new(
                    $switch, $switch, 'ParameterName', $PixslingSwitches[$switch])
            }
        }
        return
    }
    # Words before this one that name files rather than switches.
    $before = @($commandAst.CommandElements | Select-Object -Skip 1 |
        Where-Object { $_.Extent.EndOffset -lt $cursorPosition } | ForEach-Object { $_.Extent.Text })
    $positional = @($before | Where-Object { $_ -eq '-' -or -not ($_ -match '^[/-]') }).Count
    $any = @($before | Where-Object { $_ -match '^[/-]force$' }).Count -gt 0
    if ($positional -gt 1) { return }
    # The folder part as typed, and the names in it that begin with the rest;
    # names are taken literally ("[" is no wildcard).
    $cut = $word.LastIndexOfAny([char[]]'\/') + 1
    $folder = $word.Substring(0, $cut)
    $start = $word.Substring($cut)
    $searched = if ($folder) { $folder } else { '.' }
    Get-ChildItem -LiteralPath $searched -Force -ErrorAction SilentlyContinue |
        Where-Object { $_.Name.StartsWith($start, [System.StringComparison]::OrdinalIgnoreCase) } |
        Where-Object { $_.PSIsContainer -or $any -or $positional -eq 1 -or $_.Name -match $PixslingImageTypes } |
        ForEach-Object {
            $path = $folder + $_.Name
            # A name that begins with "-" would read as a switch.
            if (-not $folder -and $path.StartsWith('-')) { $path = '.\' + $path }
            # Quoted where PowerShell would read a character otherwise.
            if ($path -match '[\s''`$;&(),@#{}]') { $path = "'" + $path.Replace("'", "''") + "'" }
            [System.Management.Automation.CompletionResult]::new($path, $_.Name, 'ProviderItem', $_.FullName)
        }
}
