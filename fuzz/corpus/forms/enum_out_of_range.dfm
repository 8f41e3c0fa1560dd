object Form1: TForm
  object Panel1: TPanel
    Align = 200
  end
end
